#!/usr/bin/env bash
# Compares two demo outputs (FX_DEMO_OUT of scripts/demo.sh) picture by
# picture by their decoded pixels, so a change of encoder settings or
# metadata does not hide or fake a difference. Prints the pictures that
# differ or are missing on one side; exits 1 if any.
#   scripts/demo-pixels.sh OLD_DIR NEW_DIR [IGNORE_REGEX]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 OLD_DIR NEW_DIR [IGNORE_REGEX]" >&2; exit 2; }
old=$1 new=$2 ignore=${3:-}
same=0 differ=0 missing=0 ignored=0
while IFS= read -r -d '' file; do
  rel=${file#"$old"/}
  case $rel in photos/*) continue ;; esac
  if [ -n "$ignore" ] && [[ $rel =~ $ignore ]]; then
    ignored=$((ignored + 1))
    continue
  fi
  if [ ! -f "$new/$rel" ]; then
    echo "missing in new: $rel"
    missing=$((missing + 1))
    continue
  fi
  # AE: the number of pixels that differ; compare exits 1 on a difference.
  diff=$(compare -metric AE "$file" "$new/$rel" null: 2>&1 || true)
  if [ "$diff" = "0" ]; then
    same=$((same + 1))
  else
    echo "differs: $rel ($diff pixels)"
    differ=$((differ + 1))
  fi
done < <(find "$old" -type f \( -name '*.png' -o -name '*.jpg' -o -name '*.tif' -o -name '*.ppm' \) -print0 | sort -z)
while IFS= read -r -d '' file; do
  rel=${file#"$new"/}
  case $rel in photos/*) continue ;; esac
  [ -f "$old/$rel" ] || { echo "missing in old: $rel"; missing=$((missing + 1)); }
done < <(find "$new" -type f \( -name '*.png' -o -name '*.jpg' -o -name '*.tif' -o -name '*.ppm' \) -print0 | sort -z)
echo "demo pixels: $same same, $differ differ, $missing missing, $ignored ignored"
[ $((differ + missing)) -eq 0 ]
