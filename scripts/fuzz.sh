#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs them.
#
#   scripts/fuzz.sh                 every target for 25 seconds ($FX_FUZZ_SECONDS)
#   scripts/fuzz.sh --seconds 600 exif zel_settings
#   scripts/fuzz.sh --seeds-only    every target once over its seeds (CI)
#
# Each target writes its seeds (made by the project's own writers and the
# formats' libraries) into the build folder; the growing corpus is kept
# outside the repository, in $FX_FUZZ_CORPUS (default ~/.cache/fxfuzz).
# Crashing, leaking or hanging inputs land in build/fuzz/findings/: make each
# one a fixed input of the reader's tests. At the end a table gives, per
# target, the seconds run, the inputs executed, the coverage (libFuzzer's
# cov: edges and ft: features) and the findings by file name.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FX_FUZZ_SECONDS:-25}
seeds_only=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds=$2; shift 2 ;;
    --seeds-only) seeds_only=1; shift ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "fuzz.sh: unknown option $1" >&2; exit 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done

bash scripts/deps.sh

build=${FX_FUZZ_BUILD_DIR:-build/fuzz}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
  -DFX_TESTS=OFF -DFX_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_all -j "$(nproc)"

if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    # Programs only: beside each is its options file.
    [ -x "$exe" ] || continue
    targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
corpus_root=${FX_FUZZ_CORPUS:-$HOME/.cache/fxfuzz}
findings=$build/findings
mkdir -p "$findings"

failed=()
table=()
for name in "${targets[@]}"; do
  exe=$build/fuzz/fuzz_$name
  [ -x "$exe" ] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
  seeds=$build/seeds/$name
  rm -rf "$seeds"
  FX_FUZZ_WRITE_SEEDS=$seeds "$exe"
  log=$build/logs/$name.log
  mkdir -p "$(dirname "$log")"
  if [ $seeds_only = 1 ]; then
    args=(-runs=0 "$seeds")
  else
    mkdir -p "$corpus_root/$name"
    args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          "$corpus_root/$name" "$seeds")
  fi
  # The target's own options (fuzz_<name>.options, one a line): the input
  # size its reader takes, for one.
  if [ -f "$exe.options" ]; then
    while read -r option; do
      [ -n "$option" ] && args=("$option" "${args[@]}")
    done <"$exe.options"
  fi
  before=$(ls "$findings" | grep "^$name-" || true)
  start=$(date +%s.%N)
  status=ok
  "$exe" -artifact_prefix="$findings/$name-" "${args[@]}" >"$log" 2>&1 || status=failed
  end=$(date +%s.%N)
  # What this run added to the findings (crash-, leak-, timeout-, oom-, slow-unit-).
  found=$(comm -13 <(echo "$before") <(ls "$findings" | grep "^$name-" || true) | tr '\n' ' ')
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
  table+=("$(printf '%-20s %7.0f %10s %7s %7s  %s' "$name" "$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" "${runs:--}" \
    "$(awk '{print $2}' <<<"${cov:-- - - -}")" "$(awk '{print $4}' <<<"${cov:-- - - -}")" \
    "${found:-$([ $status = ok ] && echo none || echo "failed, see $log")}")")
  if [ $status = ok ] && [ -z "$found" ]; then
    echo "fuzz $name: ok${runs:+, $runs runs}"
  else
    echo "fuzz $name: FAILED (log: $log)"
    tail -n 30 "$log"
    failed+=("$name")
  fi
done

echo
printf '%-20s %7s %10s %7s %7s  %s\n' target seconds executions cov ft findings
printf '%s\n' "${table[@]}"
echo
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: ${#failed[@]} target(s) failed: ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#targets[@]} target(s) passed"
