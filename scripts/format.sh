#!/usr/bin/env bash
# Formats the C++ sources with the tree's .clang-format: every tracked
# source, or the files given.
#   scripts/format.sh                 format the tree in place
#   scripts/format.sh FILE...         format those files
#   scripts/format.sh --check [FILE...]
#                                     change nothing; name each file that
#                                     differs and exit 1
# One formatter version for everyone: another version lays out some
# constructs differently and would fight this one.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=${FX_CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
  echo "format: $formatter is missing; scripts/deps.sh installs it" >&2
  exit 2
fi

check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi

if [ $# -gt 0 ]; then
  files=("$@")
elif git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build -prune -o \( -name '*.cpp' -o -name '*.h' \) -type f -print | sed 's|^\./||' | sort)
fi
[ ${#files[@]} -gt 0 ] || exit 0

jobs=$(nproc)
if [ "$check" = 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 32 "$formatter" -i
  exit 0
fi

for f in "${files[@]}"; do
  [ -f "$f" ] || { echo "format: no such file: $f" >&2; exit 2; }
done
# Each worker names a differing file in one short write, so parallel
# workers never interleave inside a name.
differ=$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$jobs" -n 32 sh -c 'for f; do "$0" --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' "$formatter" |
  sort)
if [ -n "$differ" ]; then
  count=$(printf '%s\n' "$differ" | wc -l)
  echo "format: $count file(s) differ from .clang-format:" >&2
  printf '%s\n' "$differ" | sed 's/^/  /' >&2
  if [ "$count" -le 8 ]; then
    echo "format: to fix, run  scripts/format.sh $(printf '%s\n' "$differ" | tr '\n' ' ')" >&2
  else
    echo "format: to fix, run  scripts/format.sh" >&2
  fi
  echo "format: and commit the result (git diff shows what it changed)" >&2
  exit 1
fi
echo "format: ${#files[@]} files match .clang-format"
