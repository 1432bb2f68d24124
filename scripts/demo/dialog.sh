#!/usr/bin/env bash
# Opens fxsuite's filter dialog once on a photograph, keeps a screenshot of
# the display once the preview has settled, then closes it with Escape, so
# nothing is applied. Runs on the display it is given (xvfb-run from demo.sh).
# Usage: dialog.sh FXHOST MODULE PHOTO SCREENSHOT
set -euo pipefail
fxhost=$1 module=$2 photo=$3 shot=$4
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
log=$settings/log.txt
XDG_CONFIG_HOME=$settings "$fxhost" run --log "$log" "$module" "$photo" "$settings/out.png" 2>"$settings/err.txt" &
host=$!
if ! window=$(timeout 60 xdotool search --sync --onlyvisible --name "Tintora 3.0" | head -n 1); then
  kill "$host" 2>/dev/null || true
  echo "the dialog did not open: $(head -n 1 "$settings/err.txt")" >&2
  exit 1
fi
# The preview has drawn once it has handed a view to the host's display
# (a line of the call log), and is idle once two reads of the window a moment
# apart are the same. Until the run ends, the log is written beside its
# name under a temporary one (log.txt.XXXXXX), made before the dialog opens.
live=$(compgen -G "$log.*" | head -n 1 || true)
if [ -z "$live" ] || ! timeout 60 grep -q -m 1 '^display ' <(tail -n +1 -F --pid="$host" "$live" 2>/dev/null); then
  echo "the preview was not drawn" >&2
fi
previous=
for _ in $(seq 60); do
  current=$(import -window "$window" -depth 8 rgb:- | md5sum)
  [ "$current" = "$previous" ] && break
  previous=$current
  sleep 0.3
done
import -window root "$shot"
# Keys go to the window under the pointer (no window manager here).
xdotool mousemove --window "$window" 400 300
xdotool key Escape
wait "$host" || true
