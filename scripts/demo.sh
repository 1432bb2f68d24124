#!/usr/bin/env bash
# Installs what is missing, builds in Release, applies every effect plug-in
# that was built to sample photographs with fxhost, replaying recorded
# settings, and runs one whole installation by the installer package.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

bash scripts/deps.sh

build=${FX_DEMO_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFX_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

fxhost=$root/$build/bin/fxhost
modules=$root/$build/modules
out=${FX_DEMO_OUT:-$root/demo-output}
photos=$out/photos
mkdir -p "$out" "$photos"

# Sample photographs from Debian's scikit-image package, unpacked without
# installing it (no Python stack needed).
if [ ! -f "$photos/astronaut.png" ]; then
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download python3-skimage >/dev/null)
  dpkg-deb -x "$tmp"/python3-skimage_*.deb "$tmp/x"
  data=$(find "$tmp/x" -type d -path '*skimage/data' | head -n 1)
  for f in astronaut.png chelsea.png coffee.png rocket.jpg; do
    cp "$data/$f" "$photos/"
  done
  rm -rf "$tmp"
fi

inputs=("$photos/astronaut.png" "$photos/chelsea.png" "$photos/coffee.png" "$photos/rocket.jpg")
made=0

run() {  # run LABEL MODULE INPUT OUTPUT [fxhost options...]
  local label=$1 module=$2 input=$3 output=$4
  shift 4
  if "$fxhost" run --replay "$@" "$module" "$input" "$output" 2>"$out/last-error.txt"; then
    made=$((made + 1))
    printf '  %-40s %s\n' "$label" "${output#$root/}"
  else
    printf '  %-40s failed: %s\n' "$label" "$(head -n 1 "$out/last-error.txt")"
  fi
}

# fxsuite: one recorded descriptor per effect setting in scripts/demo/fxsuite/.
if [ -f "$modules/fxsuite.so" ]; then
  echo "fxsuite effects:"
  mkdir -p "$out/fxsuite"
  for rec in scripts/demo/fxsuite/*.txt; do
    [ -f "$rec" ] || continue
    name=$(basename "$rec" .txt)
    for input in "${inputs[@]}"; do
      stem=$(basename "${input%.*}")
      run "$name ($stem)" "$modules/fxsuite.so" "$input" "$out/fxsuite/$stem-$name.png" --descriptor-in "$rec"
    done
  done
fi

# Single-effect plug-ins: their defaults, and any recorded settings in
# scripts/demo/singlefx/<module>-*.txt.
shopt -s nullglob
singles=("$modules"/tonefx*.so "$modules"/edgefx*.so)
if [ ${#singles[@]} -gt 0 ]; then
  echo "Single-effect plug-ins:"
  mkdir -p "$out/singlefx"
  for module in "${singles[@]}"; do
    name=$(basename "$module" .so)
    for input in "${inputs[@]:0:2}"; do
      stem=$(basename "${input%.*}")
      run "$name defaults ($stem)" "$module" "$input" "$out/singlefx/$stem-$name.png"
      for rec in scripts/demo/singlefx/"$name"-*.txt; do
        setting=$(basename "$rec" .txt)
        run "$setting ($stem)" "$module" "$input" "$out/singlefx/$stem-$setting.png" --descriptor-in "$rec"
      done
    done
  done
fi

# The filter dialog itself: opened once on a photograph on a virtual
# display, its screenshot kept beside the results, closed with Escape.
if [ -f "$modules/fxsuite.so" ] && command -v xvfb-run >/dev/null && command -v xdotool >/dev/null; then
  echo "fxsuite dialog:"
  if xvfb-run -a -s "-screen 0 1600x1200x24" \
    bash scripts/demo/dialog.sh "$fxhost" "$modules/fxsuite.so" "${inputs[1]}" "$out/fxsuite-dialog.png" \
    2>"$out/last-error.txt"; then
    printf '  %-40s %s\n' "dialog on $(basename "${inputs[1]}")" "${out#$root/}/fxsuite-dialog.png"
  else
    printf '  %-40s failed: %s\n' "dialog" "$(head -n 1 "$out/last-error.txt")"
  fi
fi

rm -f "$out/last-error.txt"
echo
echo "$made processed photographs in ${out#$root/}/ (originals in ${photos#$root/}/)"

# The installer: one whole installation without a person. A made-up image
# editor (Canvas 6, with its plug-in folder on drive C:) lives in a temporary
# registry file and a folder that the drive map makes drive C:; the build's
# package runs on a virtual display, driven by key presses.
package=$root/$build/package
if [ -x "$package/setup" ]; then
  echo
  echo "Installer (${package#$root/}/setup):"
  machine=$(mktemp -d)
  mkdir -p "$machine/c/Canvas6/Plugins" "$machine/c/Program Files"
  cat >"$machine/registry.reg" <<'REG'
[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion]
"ProgramFilesPath"="C:\\Program Files"
[HKEY_CURRENT_USER\Software\Deneba\Canvas 6\Tools]
"Tools_Dir"="C:\\Canvas6\\Plugins"
REG
  if xvfb-run -a -s "-screen 0 1280x1024x24" \
    bash scripts/demo/install.sh "$package" "$machine/registry.reg" "C=$machine/c"; then
    echo "  installed into C:\\Canvas6\\Plugins of the made-up Canvas 6:"
    (cd "$machine/c/Canvas6/Plugins" && find . -type f -printf '    %P  (%s bytes)\n' | sort)
  else
    echo "  the installation failed"
  fi
  rm -rf "$machine"
fi
