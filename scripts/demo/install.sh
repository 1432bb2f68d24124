#!/usr/bin/env bash
# One whole installation by an installer package's setup, without a person,
# on the X display in DISPLAY: accepts the agreement, presses Install, and
# answers Yes to end the program, with key presses as a user would.
# Usage: install.sh PACKAGE_FOLDER REGISTRY_FILE DRIVE_MAP
set -euo pipefail
package=$1 registry=$2 drives=$3

log=$(mktemp)
NO_AT_BRIDGE=1 "$package/setup" --registry "$registry" --drives "$drives" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT

fail() {
  echo "install.sh: $1; setup said:" >&2
  cat "$log" >&2
  exit 1
}
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true; }
# await TITLE SECONDS [gone]: prints the window's id once it is shown, or
# succeeds once it is gone; fails at the time limit or when setup ended.
await() {
  local polls=$(($2 * 10)) id
  for ((i = 0; i < polls; i++)); do
    id=$(window "$1")
    if [ "${3:-}" = gone ]; then
      [ -z "$id" ] && return 0
    elif [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
press() {
  local id=$1
  shift
  xdotool windowfocus --sync "$id" key --delay 50 "$@"
}

# The agreement opens with Cancel focused: shift+Tab reaches the choices, Up
# picks "Accept and continue installation.", alt+n is Next. Keys may come
# before the window has set its focus, so they are pressed again if needed.
agreement=$(await Agreement 30) || fail "no agreement window"
for attempt in 1 2 3 4; do
  press "$agreement" shift+Tab Up alt+n
  if await Agreement 8 gone; then break; fi
done
[ -z "$(window Agreement)" ] || fail "the agreement was not accepted"

# Install (alt+i); the form takes no keys until detection is over.
completed=
for attempt in $(seq 1 20); do
  form=$(await "Tamsell Plug-in Setup" 30) || fail "no main window"
  press "$form" alt+i
  if completed=$(await "Completed!" 3); then break; fi
done
[ -n "$completed" ] || fail "the installation did not complete"
# "Do you want to exit the installation program?" Yes.
press "$completed" Return
wait "$pid" || fail "setup ended with an error"
