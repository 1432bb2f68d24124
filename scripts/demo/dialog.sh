#!/usr/bin/env bash
# Opens fxsuite's filter dialog once on a photograph, keeps a screenshot of
# the display, then closes it with Escape, so nothing is applied. Runs on
# the display it is given (xvfb-run from demo.sh).
# Usage: dialog.sh FXHOST MODULE PHOTO SCREENSHOT
set -euo pipefail
fxhost=$1 module=$2 photo=$3 shot=$4
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
XDG_CONFIG_HOME=$settings "$fxhost" run "$module" "$photo" "$settings/out.png" 2>"$settings/err.txt" &
host=$!
if ! window=$(timeout 60 xdotool search --sync --onlyvisible --name "Tintora 3.0" | head -n 1); then
  kill "$host" 2>/dev/null || true
  echo "the dialog did not open: $(head -n 1 "$settings/err.txt")" >&2
  exit 1
fi
# Time for the preview to be filtered and drawn.
sleep 3
import -window root "$shot"
# Keys go to the window under the pointer (no window manager here).
xdotool mousemove --window "$window" 400 300
xdotool key Escape
wait "$host" || true
