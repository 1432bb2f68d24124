#!/usr/bin/env bash
# What a CI run costs: configures and builds from nothing as scripts/test.sh
# does, runs every test and the ThreadSanitizer step (scripts/tsan.sh, in
# BUILD_DIR-tsan, from nothing too, its build beside the others), and prints
# the build and test times, the twenty slowest compile units, the twenty
# slowest tests and the CPU seconds of each test program.
#
#   scripts/ci-cost.sh [BUILD_DIR]     (default build/ci-cost, removed first)
#
# FX_COST_CORES (default 0,1) pins the build and the tests to those cores,
# as on CI's two cores. The compiler cache is off unless CCACHE_DISABLE=0 is
# given, so the figure is the cold one; pass it to measure a warm cache.
# The compiler is scripts/test.sh's (clang unless FX_TEST_CC/FX_TEST_CXX).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/ci-cost}
cores=${FX_COST_CORES:-0,1}
jobs=$(awk -F, '{print NF}' <<<"$cores")
export CC=${FX_TEST_CC:-clang} CXX=${FX_TEST_CXX:-clang++}
export CCACHE_DISABLE=${CCACHE_DISABLE:-1}
[ "$CCACHE_DISABLE" = 0 ] && unset CCACHE_DISABLE
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}

rm -rf "$build" "$build-tsan"
mkdir -p "$build"
cpu_log=$PWD/$build/test-cpu.log
: >"$cpu_log"
# Every test process runs through this wrapper, which adds its CPU seconds
# to the log under the program's name.
wrapper=$PWD/$build/cpu-time.sh
cat >"$wrapper" <<'WRAP'
#!/usr/bin/env bash
"$@"
rc=$?
# `times` in this shell (not a subshell): its second line is the children's.
times >"$FX_COST_CPU_LOG.$$"
awk -v p="${1##*/}" 'NR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
  printf "%.2f %s\n", u[1] * 60 + u[2] + s[1] * 60 + s[2], p }' "$FX_COST_CPU_LOG.$$" >>"$FX_COST_CPU_LOG"
rm -f "$FX_COST_CPU_LOG.$$"
exit $rc
WRAP
chmod +x "$wrapper"
export FX_COST_CPU_LOG=$cpu_log

now() { date +%s.%N; }
pin() { taskset -c "$cores" "$@"; }

t0=$(now)
# scripts/test.sh's ThreadSanitizer build, from nothing too, at the lowest
# priority beside the build and the tests (the reasons are given there).
JOBS=$jobs setsid taskset -c "$cores" bash scripts/tsan.sh --background-build "$build-tsan" \
  >"$build/tsan.log" 2>&1 &
tsan_pid=$!
trap 'kill -- -"$tsan_pid" 2>/dev/null || true' EXIT
pin cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DFX_SANITIZE=ON -DFX_TESTS=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wrapper" >"$build/configure.log"
pin cmake --build "$build" -j "$jobs" >"$build/build.log"
t1=$(now)

# The sanitizer settings of scripts/test.sh (the reasons are given there).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:quarantine_size_mb=16:allocator_release_to_os_interval_ms=-1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
HOME=$(mktemp -d)
export HOME XDG_CONFIG_HOME=$HOME/.config
# Only the test run counts from here; discovery ran during the build.
build_cpu=$(awk '{s += $1} END {printf "%.0f", s}' "$cpu_log")
: >"$cpu_log"
status=0
# One test more than there are cores, on the X server scripts/test.sh starts.
pin xvfb-run -a -s "-screen 0 1600x1200x24 -noreset -extension GLX" \
  ctest --test-dir "$build" --output-on-failure -j "$((jobs + 1))" --timeout 600 >"$build/test.log" 2>&1 || status=$?
t2=$(now)
# What is left of the ThreadSanitizer step: the end of its build, and its tests.
wait "$tsan_pid" || status=$?
t_tsan_built=$(now)
JOBS=$jobs pin bash scripts/tsan.sh --test-only "$build-tsan" >>"$build/tsan.log" 2>&1 || status=$?
t3=$(now)

echo "== CI cost on cores $cores, cache $([ -n "${CCACHE_DISABLE:-}" ] && echo off || echo on), $CXX"
awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" 'BEGIN {
  printf "build  %6.0f s\ntests  %6.0f s\ntsan   %6.0f s (the rest of its build, and its tests)\ntotal  %6.0f s\n", b - a, c - b, d - c, d - a }'
awk -v c="$t2" -v e="$t_tsan_built" 'BEGIN { printf "(the ThreadSanitizer build ended %.0f s after the tests)\n", e - c }'
echo "test discovery during the build: $build_cpu CPU s"
echo "ctest: $(grep -E 'tests passed|tests failed' "$build/test.log" || true)"

echo
echo "== Twenty slowest compile units (s)"
# .ninja_log: start and end in ms, then the output.
awk 'NR > 1 && $4 ~ /\.o$/ { t[$4] = ($2 - $1) / 1000 } END { for (o in t) printf "%7.1f %s\n", t[o], o }' \
  "$build/.ninja_log" | sort -rn | sed -n 1,20p
awk 'NR > 1 && $4 ~ /\.o$/ { t[$4] = ($2 - $1) / 1000; n[$4] = 1 } END {
  for (o in t) { s += t[o]; c++ } printf "%d units, %.0f s of compiling in all\n", c, s }' "$build/.ninja_log"

echo
echo "== Build steps by kind (steps, s)"
# A step's kind from its output: objects of test programs and test
# helpers apart from the rest, then links and archives.
awk 'NR > 1 && $4 !~ /_tests\.cmake$/ { d = ($2 - $1) / 1000; o = $4
  if (o ~ /\.o$/) k = (o ~ /_test|\/testing|test_module|gallery/) ? "test objects" : "library objects"
  else if (o ~ /\.so$/) k = "module links"
  else if (o ~ /\.a$/) k = "archives"
  else if (o ~ /^bin\/|\/fuzz_[a-z_]+$|\/setup_package_picture$/) k = "program links"
  else k = "other"
  n[k]++; s[k] += d; all += d }
  END { for (k in s) printf "%8.1f %4d %s\n", s[k], n[k], k; printf "%8.1f in all\n", all }' \
  "$build/.ninja_log" | sort -rn

echo
echo "== Twenty slowest tests (s)"
grep -E '^ *[0-9]+/[0-9]+ Test +#' "$build/test.log" |
  sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn | sed -n 1,20p

echo
echo "== CPU seconds per test program"
awk '{ s[$2] += $1; n[$2]++ } END { for (p in s) printf "%8.1f %5d %s\n", s[p], n[p], p }' "$cpu_log" |
  sort -rn | awk 'BEGIN { print "     cpu procs program" } { print; t += $1 } END { printf "%8.1f in all\n", t }'

exit $status
