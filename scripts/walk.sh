#!/usr/bin/env bash
# The dialog walker's full walk, for a release: every control of every
# single-effect plug-in and of the fxsuite filter dialog, with real X input,
# each dialog ended with OK, Cancel and Escape. Uses the sanitized build of
# scripts/test.sh (build/test, or FX_BUILD_DIR), building what it lacks;
# prints the table (dialog, controls walked, seconds, result) and fails
# when any walk failed.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FX_BUILD_DIR:-build/test}
jobs=${FX_WALK_JOBS:-$(nproc)}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "walk: no build in $build; run scripts/test.sh first" >&2
  exit 2
fi
cmake --build "$build" --target fx_e2e_test fxhost dialog_controls -j "$jobs" >/dev/null

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export HOME=$(mktemp -d)
export XDG_CONFIG_HOME=$HOME/.config
export FX_WALK_ALL=1
logs=$(mktemp -d)
trap 'rm -rf "$logs" "$HOME"' EXIT

# Each walk starts X servers of its own: the shards run side by side.
start=$(date +%s)
pids=()
for ((i = 0; i < jobs; i++)); do
  GTEST_TOTAL_SHARDS=$jobs GTEST_SHARD_INDEX=$i "$build/bin/fx_e2e_test" --gtest_filter='*DialogWalk*' \
    >"$logs/$i.log" 2>&1 &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
seconds=$(($(date +%s) - start))

{
  printf 'dialog\tcontrols walked\tseconds\tresult\n'
  cat "$logs"/*.log | sed -n 's/^\[walk\] //p' | sort
} | awk -F '\t' '{ printf "%-40s %16s %8s  %s\n", $1, $2, $3, $4 }'
echo "walk: ${seconds}s on $jobs shards"
if [ "$status" -ne 0 ]; then
  grep -h -B2 -A12 'Failure' "$logs"/*.log | head -200
  echo "walk: FAILED"
fi
exit "$status"
