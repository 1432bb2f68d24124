#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test (GUI tests in a real window under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

# Formatting first: a file the formatter would change fails the run before
# minutes of compiling; the message names the files and the fix.
bash scripts/format.sh --check

build=${FX_BUILD_DIR:-build/test}
jobs=$(nproc)

# The sanitized build compiles with clang, in about half the time GCC takes
# for the same units; FX_TEST_CC and FX_TEST_CXX name another compiler.
export CC=${FX_TEST_CC:-clang} CXX=${FX_TEST_CXX:-clang++}
# CMake keeps the compiler a folder was first configured with: a folder
# made with another one is configured afresh (and compiled again).
fresh=()
if [ -f "$build/CMakeCache.txt" ]; then
  had=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
  if [ "$(realpath -q "$had" || true)" != "$(realpath -q "$(command -v "$CXX")" || true)" ]; then
    echo "test: $build was configured with $had; configuring it afresh with $CXX"
    fresh=(--fresh)
  fi
fi

# A cache shared between checkouts: paths under this one are hashed relative
# to it, and the build folder's name is left out, so a second clone of the
# same commit compiles nothing.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
# A precompiled header is cached only with these relaxed checks.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

# The threaded tests under ThreadSanitizer, in build/tsan (the reasons are
# given there). Their build runs beside this one and the tests below, at
# the lowest priority, so it takes only the processor time they leave: the
# configure of this folder on one core, and the window tests, which wait on
# X servers and on the programs they start for much of their time. In a
# process group of its own, so a failed run stops it too.
tsan_build=${FX_TSAN_BUILD_DIR:-build/tsan}
tsan_log=$(mktemp)
JOBS=$jobs setsid bash scripts/tsan.sh --background-build "$tsan_build" >"$tsan_log" 2>&1 &
tsan_pid=$!
trap 'kill -- -"$tsan_pid" 2>/dev/null || true; rm -f "$tsan_log"' EXIT

cmake "${fresh[@]}" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFX_SANITIZE=ON -DFX_TESTS=ON
cmake --build "$build" -j "$jobs"


# Freed blocks are held back 16 MiB deep (not 256 MiB) before reuse: a use
# after free is still caught within 16 MiB of later frees, and each test
# process touches far fewer fresh pages, which cost most of the run time
# here. Freed pages stay with the process rather than going back to the
# system and being faulted in again.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Tests write their settings under a throw-away home.
export HOME=$(mktemp -d)
export XDG_CONFIG_HOME=$HOME/.config

# A test runs once: one that passes only on a second try has found a race,
# which is to be found, not retried. The X server never resets, so a client
# connecting just as the last other one leaves is not refused. Without GLX
# neither the server nor the toolkit in the programs under test loads the
# software renderer, which no dialog uses: a short window run costs about a
# fifth less.
# One test more than there are cores: a window test waits on the X
# server and on the programs it starts for a part of its time, which the
# extra test fills.
status=0
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset -extension GLX" \
  ctest --test-dir "$build" --output-on-failure -j "$((jobs + 1))" --timeout 600 || status=$?

tsan_status=0
wait "$tsan_pid" || tsan_status=$?
cat "$tsan_log"
if [ "$tsan_status" -ne 0 ]; then
  echo "test: the ThreadSanitizer build failed" >&2
  exit "$tsan_status"
fi
JOBS=$jobs bash scripts/tsan.sh --test-only "$tsan_build" || status=$?
exit "$status"
