#!/usr/bin/env python3
"""Prints one table from the JSON files the benchmark programs wrote: each
benchmark's time and its ratio to the yardstick it measured in the same
process (memcpy, OpenCV, vips), with peak memory where it was measured.
The rows of the effect table (effect_table_bench) come as a table of their
own: one line per effect and depth, one thread beside many, slowest first."""
import json
import re
import sys
from pathlib import Path

YARDSTICKS = [("x_memcpy", "memcpy"), ("x_opencv", "OpenCV"), ("x_opencv_cpu", "OpenCV in processor time"),
              ("x_vips", "vips"), ("x_vips_cpu", "vips in processor time")]


EFFECT_TABLE = "EffectTable/"


def ms(entry):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry.get("time_unit", "ns")]
    return entry["real_time"] * scale


def rows(path):
    data = json.loads(Path(path).read_text())
    program = Path(path).stem
    found = []
    for entry in data.get("benchmarks", []):
        if entry.get("run_type") == "aggregate":
            continue
        name = re.sub(r"/(iterations:\d+|manual_time|real_time)", "", entry["name"])
        if name.startswith(EFFECT_TABLE):
            continue
        if entry.get("error_occurred"):
            message = entry.get("error_message", "")
            found.append((program, name, None, message if message.startswith("not run") else "skipped: " + message))
            continue
        notes = []
        for key, label in YARDSTICKS:
            if key in entry:
                notes.append(f"{entry[key]:.2f}x {label}")
        context = data.get("context", {})
        if "fx_threads" not in entry and "fx_threads" in context:
            entry["fx_threads"] = float(context["fx_threads"])
            entry["yardstick_threads"] = float(context.get("yardstick_threads", 0))
        if "fx_threads" in entry:
            theirs = entry.get("yardstick_threads")
            notes.append(f"ours on {entry['fx_threads']:.0f} thread(s)" +
                         (f", yardstick on {theirs:.0f}" if theirs else ", no yardstick"))
        if "cpu_ms" in entry and "busy_threads" in entry:
            notes.append(f"{entry['cpu_ms']:.0f} ms processor time on every thread ({entry['busy_threads']:.1f} busy)")
        if "points" in entry["name"] and "MPix/s" in entry:
            points = int(re.search(r"points:(\d+)", entry["name"]).group(1))
            notes.append(f"{1e3 / entry['MPix/s'] / points:.2f} ns per pixel-point")
        if "overhead_us" in entry:
            notes.append(f"{entry['overhead_us']:.1f} us a round beyond its work ({entry['x_ideal']:.2f}x the ideal), "
                         f"{entry['threads']:.0f} threads")
        if "peak_mb" in entry:
            notes.append(f"peak {entry['peak_mb']:.0f} MB = {entry.get('x_image_bytes', 0):.2f}x the image")
        if "threads" in entry and "load" in entry and "fx_threads" not in entry:
            notes.append(f"{entry['threads']:.0f} threads, load {entry['load']:.1f}")
        if "vips_peak_mb" in entry:
            notes.append(f"vips {entry['vips_ms']:.0f} ms, peak {entry['vips_peak_mb']:.0f} MB")
        found.append((program, name, ms(entry), ", ".join(notes)))
    return found


def cache_speedups(all_rows):
    """The colour cache against every pixel through the host, per host."""
    out = []
    times = {name: t for program, name, t, _ in all_rows if program == "singlefx_colorcache_bench" and t}
    pairs = [("BM_CmykRoundTripWithCache", "BM_CmykRoundTripEveryPixelThroughHost", ""),
             ("BM_CmykRoundTripWithCacheHostKeepsMemory", "BM_CmykRoundTripEveryPixelHostKeepsMemory",
              ", host keeps its memory")]
    for cached_name, plain_name, how in pairs:
        for host in ("0", "1"):
            cached = times.get(f"{cached_name}/icc_host:{host}/reduced:0")
            plain = times.get(f"{plain_name}/icc_host:{host}")
            if cached and plain:
                label = "ICC host" if host == "1" else "fxhost's engine"
                out.append(("singlefx_colorcache_bench", f"colour cache, {label}{how}", cached,
                            f"{plain / cached:.1f}x faster than every pixel through the host"))
    return out


def dialog_openings(all_rows):
    """Opening the dialog as time beyond the photograph's decode."""
    times = {name: t for program, name, t, _ in all_rows if program == "dialog_open_bench" and t}
    decode = times.get("BM_DecodePng")
    out = []
    for effect, chosen in (("0", "first effect"), ("1", "a blur chosen")):
        for threads, label in (("1", "one thread"), ("0", "all cores")):
            opening = times.get(f"BM_OpenDialogToFilteredPreview/threads:{threads}/effect:{effect}")
            if decode and opening:
                out.append(("dialog_open_bench", f"dialog opening, {chosen}, {label}", decode + opening,
                            f"decode {decode:.0f} ms + {opening:.0f} ms"))
    return out


# A row whose one-thread run takes at most this many copies of the image
# by memcpy is bound by memory: a host's fill and write-back and an
# effect's own passes each read and write the image once.
MEMORY_BOUND_COPIES = 10.0
# Rows below this share of their ceiling are named with the cause.
SHORT_OF_CEILING = 0.8


def effect_table(paths):
    """The effect table's lines: (effect, bits) -> {threads: cell or reason
    not run}, with the machine's figures from the JSON's context."""
    table, context = {}, {}
    for path in paths:
        data = json.loads(Path(path).read_text())
        for entry in data.get("benchmarks", []):
            match = re.match(EFFECT_TABLE + r"(.+)/bits:(\d+)/fx_threads:(\d+)", entry["name"])
            if not match or entry.get("run_type") == "aggregate":
                continue
            context = data.get("context", {})
            effect, bits, threads = match.group(1), int(match.group(2)), int(match.group(3))
            if entry.get("error_occurred"):
                message = entry.get("error_message", "")
                cell = message if message.startswith("not run") else None
            else:
                # The fastest run; results written before that counter hold the mean.
                cell = {"ms": entry.get("fastest_ms", ms(entry)), "x_memcpy": entry.get("x_memcpy", 0.0),
                        "memcpy_ms": entry.get("memcpy_ms"), "cpu_ms": entry.get("cpu_ms"),
                        "busy": entry.get("busy_threads"), "threads": entry.get("fx_threads", threads)}
            table.setdefault((effect, bits), {})[threads] = cell
    return table, context


def core_speeds(context):
    """Each core's speed against the fastest, from the context's text."""
    text = context.get("fx_core_speeds", "").split("(")[0]
    return [float(v) for v in text.split()]


def ceiling(one, other, speeds):
    """(bound, ceiling, cause) of a row measured on one thread and on many:
    memcpy's speed-up on the same threads for a row bound by memory, the
    threads' summed core speeds for one bound by arithmetic."""
    threads = int(other["threads"])
    memory = one["x_memcpy"] <= MEMORY_BOUND_COPIES
    if memory and one.get("memcpy_ms") and other.get("memcpy_ms"):
        bound, top = "memory", one["memcpy_ms"] / other["memcpy_ms"]
    else:
        bound, top = "cores", sum(sorted(speeds, reverse=True)[:threads]) if speeds else float(threads)
    speedup = one["ms"] / other["ms"]
    cause = ""
    if speedup < SHORT_OF_CEILING * top:
        busy = other.get("busy") or 0
        grown = other["cpu_ms"] / one["cpu_ms"] if other.get("cpu_ms") and one.get("cpu_ms") else 0
        if busy and busy < SHORT_OF_CEILING * threads:
            cause = (f"threads off their cores: {busy:.1f} of {threads} busy on average (other work on the machine, "
                     f"steps on one thread, rounds waiting on their last band)")
        elif memory:
            cause = f"more passes over memory than memcpy's: {grown:.1f}x the processor time of one thread"
        else:
            cause = f"work grows on {threads} threads: {grown:.1f}x the processor time of one (spinning, shared caches)"
    return bound, top, cause


def print_effect_table(table, context):
    if not table:
        return
    many = max((t for cells in table.values() for t in cells), default=1)
    speeds = core_speeds(context)
    print()
    print(f"== Every effect over memcpy of the image's bytes on as many threads, {context.get('fx_image', '?')} "
          f"pixels: one thread and {many}, the fastest of each row's runs; "
          f"{context.get('fx_free_cores', '?')} of {context.get('fx_cores', '?')} cores "
          f"free at the start (load average {float(context.get('fx_load_average', 0)):.1f})")
    if context.get("fx_core_speeds"):
        print(f"   each core's speed against the fastest, all busy at the start: {context['fx_core_speeds']}")
    if many > 1:
        print(f"   ceiling: memcpy's own speed-up on the same threads for a row within {MEMORY_BOUND_COPIES:.0f} "
              f"copies of memcpy on one thread (bound by memory), else the {many} fastest cores' summed speeds; "
              f"rows below {SHORT_OF_CEILING:.0%} of it say why")
    width = max(len(effect) for effect, _ in table)
    print(f"{'effect':<{width}}  bits  {'1 thread ms':>11}  {'x memcpy':>8}", end="")
    if many > 1:
        print(f"  {f'{many} threads ms':>12}  {'x memcpy':>8}  {'speed-up':>8}  {'bound':>6}  {'ceiling':>7}  "
              f"{'of it':>5}", end="")
    print()

    def one_thread(item):
        cell = item[1].get(1)
        return cell["x_memcpy"] if isinstance(cell, dict) else float("-inf")

    short = []
    not_run = set()
    for (effect, bits), cells in sorted(table.items(), key=one_thread, reverse=True):
        one = cells.get(1)
        if isinstance(one, str):
            not_run.add(one)
            print(f"{effect:<{width}}  {bits:>4}  {'not run':>11}")
            continue
        line = f"{effect:<{width}}  {bits:>4}  "
        line += f"{one['ms']:11.1f}  {one['x_memcpy']:8.2f}" if one else f"{'failed':>11}  {'':8}"
        if many > 1:
            other = cells.get(many)
            line += f"  {other['ms']:12.1f}  {other['x_memcpy']:8.2f}" if isinstance(other, dict) else \
                f"  {'failed':>12}  {'':8}"
            if one and isinstance(other, dict) and other["ms"] > 0:
                bound, top, cause = ceiling(one, other, speeds)
                speedup = one["ms"] / other["ms"]
                line += f"  {speedup:7.2f}x  {bound:>6}  {top:6.2f}x  {speedup / top:5.0%}"
                if cause:
                    short.append(f"{effect} {bits}-bit: {speedup / top:.0%} of its ceiling, {cause}")
        print(line)
    for reason in sorted(not_run):
        print(f"   not run: {reason[len('not run: '):]} (fxhost refuses such a run)")
    if short:
        print(f"   below {SHORT_OF_CEILING:.0%} of the ceiling:")
        for line in short:
            print(f"     {line}")


def main(paths):
    all_rows = [row for path in paths for row in rows(path)]
    all_rows += cache_speedups(all_rows)
    all_rows += dialog_openings(all_rows)
    width = max((len(name) for _, name, _, _ in all_rows), default=10)
    if all_rows:
        print(f"{'benchmark':<{width}}  {'time ms':>10}  against its yardstick")
    program = None
    for prog, name, t, notes in all_rows:
        if prog != program:
            print(f"-- {prog}")
            program = prog
        time = f"{t:10.1f}" if t is not None else f"{'':10}"
        print(f"{name:<{width}}  {time}  {notes}")
    print_effect_table(*effect_table(paths))


if __name__ == "__main__":
    main(sys.argv[1:])
