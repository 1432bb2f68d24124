#!/usr/bin/env bash
# Builds the benchmarks in Release, runs each of them and prints the table of
# ratios to their yardsticks. OpenCV and vips are only yardsticks.
# The effect table runs a few effects; with --all-effects it runs alone, over
# every effect the modules ship (see bench/effect_table_bench.cpp for the
# FX_BENCH_* settings of its image size and threads). Other arguments go to
# every benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."

# Yardsticks, smallest packages that carry them: OpenCV's image processing
# (blurs), vips' command-line tools (a whole file run), a CMYK profile (the
# colour cache through an ICC host). The window tests on
# shared machines depend on the fonts installed, so nothing is installed if
# the packages would bring fonts or a font configuration along.
missing=()
for pkg in libbenchmark-dev libopencv-imgproc-dev libvips-tools libgs-common; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  fonts=$(apt-get -s install --no-install-recommends "${missing[@]}" | awk '/^Inst/ {print $2}' | grep -Ei 'font' || true)
  if [ -n "$fonts" ]; then
    echo "bench.sh: not installing ${missing[*]}: it would bring $(echo $fonts)" >&2
  else
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi
[ "${1:-}" = "--install-only" ] && exit 0

all_effects=0
args=()
for arg in "$@"; do
  if [ "$arg" = "--all-effects" ]; then
    all_effects=1
  else
    args+=("$arg")
  fi
done

build=${FX_BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFX_BENCH=ON -DFX_TESTS=OFF
cmake --build "$build" --target fx_benchmarks -j "${FX_JOBS:-$(nproc)}"

# The preview benchmark shows a window: without a display, an Xvfb of its own.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  runner=(xvfb-run -a -s "-screen 0 1920x1200x24")
fi

# Each program prints its own results and writes them as JSON; the table of
# all of them against their yardsticks comes last.
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
failed=()
while read -r program; do
  [ -n "$program" ] || continue
  name=$(basename "$program")
  extra=()
  if [ $all_effects = 1 ]; then
    [ "$name" = effect_table_bench ] || continue
    extra=(--all-effects)
  fi
  echo "== $name"
  "${runner[@]}" "$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "${extra[@]}" "${args[@]}" ||
    failed+=("$name")
done < "$build/bench/benchmarks.txt"

echo
echo "== Against the yardsticks (each row says the threads on both sides; see each program for what it measures)"
python3 bench/print_table.py "$results"/*.json
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench.sh: failed: ${failed[*]}" >&2
  exit 1
fi
