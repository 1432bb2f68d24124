#!/usr/bin/env bash
# Builds the benchmarks in Release and runs each of them. OpenCV is only a
# yardstick for the blur benchmark.
set -euo pipefail
cd "$(dirname "$0")/.."

missing=()
for pkg in libbenchmark-dev libopencv-dev; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${FX_BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFX_BENCH=ON -DFX_TESTS=OFF
cmake --build "$build" --target fx_benchmarks -j "${FX_JOBS:-$(nproc)}"

# The preview benchmark shows a window: without a display, an Xvfb of its own.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  runner=(xvfb-run -a -s "-screen 0 1920x1200x24")
fi

while read -r program; do
  [ -n "$program" ] || continue
  echo "== $(basename "$program")"
  "${runner[@]}" "$program" "$@"
done < "$build/bench/benchmarks.txt"
