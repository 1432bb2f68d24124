#!/usr/bin/env bash
# Runs the window and end-to-end tests again and again on a loaded machine,
# to show they wait on events and not on time: each stream is pinned to its
# own pair of cores, where a cold Release build of the project loops beside
# it, and runs the tests against its own copy of the test build.
#
#   scripts/stress.sh [runs per stream] [streams]
#
# Needs a built build/test (scripts/test.sh, or FX_BUILD_DIR). Prints one
# line per run and a summary; any failed run fails the script, and its log
# is kept under the folder it names.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-5}
streams=${2:-4}
build=$(realpath "${FX_BUILD_DIR:-build/test}")
tests='_gui_test|realinput_test|_input_test|control_gallery|dialog_controlpoints_test|module_dialogs_test|^setup_forms_test|^setup_program_test|^fx_e2e_test|descriptors_e2e_test'
cores=$(nproc)
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "stress: no test build in $build" >&2
  exit 2
fi
if [ $((streams * 2)) -gt "$cores" ]; then
  echo "stress: $streams streams need $((streams * 2)) cores, there are $cores" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/stress.XXXXXX")
echo "stress: $streams streams of $runs runs in $work"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# A copy of the test build, its paths pointed at the copy.
for s in $(seq 0 $((streams - 1))); do
  cp -a "$build" "$work/$s-test"
  grep -rlF --include=CTestTestfile.cmake --include=fx_test_paths.txt "$build" "$work/$s-test" |
    xargs sed -i "s#$build#$work/$s-test#g"
done

loads=()
pids=()
stop() {
  touch "$work/stop"
  for pid in "${loads[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  # The copies and the load builds take gigabytes; the logs stay.
  rm -rf "$work"/*-test "$work"/*-load "$work"/*-home.*
}
# Interrupted, it ends its streams (each in a process group of its own) and
# loads too.
interrupted() {
  for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  stop
  echo "stress: interrupted; logs in $work"
  exit 130
}
trap stop EXIT
trap interrupted INT TERM

# The load: a cold Release build (no compiler cache) on the stream's cores,
# started afresh each time it ends.
for s in $(seq 0 $((streams - 1))); do
  pair="$((2 * s)),$((2 * s + 1))"
  setsid bash -c "while [ ! -e '$work/stop' ]; do
      rm -rf '$work/$s-load'
      taskset -c $pair cmake -S . -B '$work/$s-load' -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null 2>&1 || exit 1
      CCACHE_DISABLE=1 taskset -c $pair cmake --build '$work/$s-load' -j 2 >/dev/null 2>&1 || true
    done" &
  loads+=($!)
done

stream() {
  local s=$1 pair="$((2 * $1)),$((2 * $1 + 1))" r failed=0
  for r in $(seq 1 "$runs"); do
    local log="$work/$s-run$r.log" home
    home=$(mktemp -d "$work/$s-home.XXXXXX")
    if HOME=$home XDG_CONFIG_HOME=$home/.config taskset -c "$pair" \
      xvfb-run -a -s "-screen 0 1600x1200x24 -noreset -extension GLX" \
      ctest --test-dir "$work/$s-test" -R "$tests" -j 3 --timeout 600 --output-on-failure >"$log" 2>&1; then
      echo "stream $s run $r: $(grep -m1 'tests passed' "$log")"
      rm -rf "$home"
    else
      echo "stream $s run $r: FAILED ($log): $(grep -m1 'tests passed' "$log" || true)"
      grep -A200 'The following tests FAILED' "$log" | sed 's/^/  /'
      failed=1
    fi
  done
  return $failed
}

set -m
for s in $(seq 0 $((streams - 1))); do
  stream "$s" &
  pids+=($!)
done
set +m
bad=0
for pid in "${pids[@]}"; do wait "$pid" || bad=1; done
trap - EXIT INT TERM
stop
if [ $bad -ne 0 ]; then
  echo "stress: FAILED; logs in $work"
  exit 1
fi
echo "stress: $((runs * streams)) runs, no failure"
rm -rf "$work"
