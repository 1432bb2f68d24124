#!/usr/bin/env python3
"""Prints one table from the JSON files the benchmark programs wrote: each
benchmark's time and its ratio to the yardstick it measured in the same
process (memcpy, OpenCV, vips), with peak memory where it was measured."""
import json
import re
import sys
from pathlib import Path

YARDSTICKS = [("x_memcpy", "memcpy"), ("x_opencv", "OpenCV"), ("x_opencv_cpu", "OpenCV in processor time"),
              ("x_vips", "vips in processor time")]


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
        if entry.get("error_occurred"):
            found.append((program, name, None, "skipped: " + entry.get("error_message", "")))
            continue
        notes = []
        for key, label in YARDSTICKS:
            if key in entry:
                notes.append(f"{entry[key]:.2f}x {label}")
        if "points" in entry["name"] and "MPix/s" in entry:
            points = int(re.search(r"points:(\d+)", entry["name"]).group(1))
            notes.append(f"{1e3 / entry['MPix/s'] / points:.2f} ns per pixel-point")
        if "peak_mb" in entry:
            notes.append(f"peak {entry['peak_mb']:.0f} MB = {entry.get('x_image_bytes', 0):.2f}x the image")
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


def main(paths):
    all_rows = [row for path in paths for row in rows(path)]
    all_rows += cache_speedups(all_rows)
    width = max((len(name) for _, name, _, _ in all_rows), default=10)
    print(f"{'benchmark':<{width}}  {'time ms':>10}  against its yardstick")
    program = None
    for prog, name, t, notes in all_rows:
        if prog != program:
            print(f"-- {prog}")
            program = prog
        time = f"{t:10.1f}" if t is not None else f"{'':10}"
        print(f"{name:<{width}}  {time}  {notes}")


if __name__ == "__main__":
    main(sys.argv[1:])
