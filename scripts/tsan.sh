#!/usr/bin/env bash
# Builds the programs whose tests start threads under ThreadSanitizer, in a
# folder of their own (it cannot share a build with AddressSanitizer), and
# runs their tests: the renders' thread pool (loading and unloading a
# module of its own), the preview's filter queue and worker with the
# whole-image render, the preview in a real window, the preview buffers and
# the control-point masks filled from several threads, the final rendering,
# a tile's copies to and from the host in bands of rows, the effects'
# kernels in bands (Flux's with a tile cache per band), Pro Contrast's
# count in bands and the blurs in strips on the thread pool, the
# single-effect blur by bands of rows and columns on the pool.
# Only these targets and what they link are built. scripts/test.sh runs it;
# cmake/tsan.supp gives each suppression with its reason.
#
#   scripts/tsan.sh [--build-only | --background-build | --test-only] [BUILD_DIR]
#                                                  (default build/tsan)
#
# --build-only configures and builds, --test-only runs the tests of a
# build made before; --background-build builds at the lowest priority
# (scripts/test.sh builds so beside the other build and tests).
# The compiler is CC/CXX as exported (scripts/test.sh: clang); JOBS builds
# and tests at once (default: the cores).
set -euo pipefail
cd "$(dirname "$0")/.."

step=all
case "${1:-}" in
  --build-only) step=build; shift ;;
  --test-only) step=test; shift ;;
  --background-build)
    # The lowest priority for a build in a session of its own: where the
    # kernel groups processes by session, a niceness counts only inside the
    # group, and the group's own is set here.
    step=build
    shift
    echo 19 >/proc/self/autogroup 2>/dev/null || true
    renice -n 19 -p $$ >/dev/null
    ;;
esac
build=${1:-build/tsan}
jobs=${JOBS:-$(nproc)}
tests=(fx_common_test fxsuite_ui_preview_test fxsuite_ui_preview_gui_test fxsuite_imaging_preview_test singlefx_imaging_test
  fxsuite_imaging_mask_test fxsuite_host_rendering_test fxsuite_host_filterobject_test fxsuite_effects_frame_test
  fxsuite_effects_softfocus_test fxsuite_effects_tonal_test fxsuite_imaging_blur_test)

if [ "$step" != test ]; then
  # A folder made with another compiler is configured afresh.
  fresh=()
  if [ -f "$build/CMakeCache.txt" ]; then
    had=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$build/CMakeCache.txt")
    [ "$(realpath -q "$had" || true)" = "$(realpath -q "$(command -v "${CXX:-c++}")" || true)" ] || fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFX_SANITIZE_THREAD=ON -DFX_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target "${tests[@]}"
fi
[ "$step" = build ] && exit 0

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME=$home XDG_CONFIG_HOME=$home/.config \
  TSAN_OPTIONS=halt_on_error=1:suppressions=$PWD/cmake/tsan.supp:print_suppressions=0 \
  xvfb-run -a -s "-screen 0 1600x1200x24 -noreset -extension GLX" \
  ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 -R "^($(IFS='|'; echo "${tests[*]}"))\$"
