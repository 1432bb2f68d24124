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

cmake "${fresh[@]}" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFX_SANITIZE=ON -DFX_TESTS=ON
cmake --build "$build" -j "$jobs"

# The programs whose tests start threads (the preview's filter queue and
# worker, the whole-image render, the final rendering, the buffers and masks
# filled from several threads, the preview in a real window), built and run
# under ThreadSanitizer in a folder of their own: it cannot share a build
# with AddressSanitizer. Only these targets and what they link are built.
# cmake/tsan.supp gives each suppression with its reason.
tsan_build=${FX_TSAN_BUILD_DIR:-build/tsan}
tsan_tests=(fxsuite_ui_preview_test fxsuite_ui_preview_gui_test fxsuite_imaging_preview_test
  fxsuite_imaging_mask_test fxsuite_host_rendering_test)
tsan_fresh=()
if [ -f "$tsan_build/CMakeCache.txt" ]; then
  had=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$tsan_build/CMakeCache.txt")
  [ "$(realpath -q "$had" || true)" = "$(realpath -q "$(command -v "$CXX")" || true)" ] || tsan_fresh=(--fresh)
fi
cmake "${tsan_fresh[@]}" -S . -B "$tsan_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFX_SANITIZE_THREAD=ON -DFX_TESTS=ON >/dev/null
cmake --build "$tsan_build" -j "$jobs" --target "${tsan_tests[@]}"
tsan_home=$(mktemp -d)
HOME=$tsan_home XDG_CONFIG_HOME=$tsan_home/.config \
  TSAN_OPTIONS=halt_on_error=1:suppressions=$PWD/cmake/tsan.supp:print_suppressions=0 \
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset -extension GLX" \
  ctest --test-dir "$tsan_build" --output-on-failure -j "$jobs" --timeout 600 \
  -R "^($(IFS='|'; echo "${tsan_tests[*]}"))\$"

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

# A test that fails is run once more: window tests drive a real X server,
# which a loaded machine can leave behind; both runs show in the log. The
# server never resets, so a client connecting just as the last other one
# leaves is not refused. Without GLX neither the server nor the toolkit in
# the programs under test loads the software renderer, which no dialog uses:
# a short window run costs about a fifth less.
# One test more than there are cores: a window test waits on the X
# server and on the programs it starts for a part of its time, which the
# extra test fills.
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset -extension GLX" \
  ctest --test-dir "$build" --output-on-failure -j "$((jobs + 1))" --timeout 600 --repeat until-pass:2
