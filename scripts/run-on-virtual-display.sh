#!/usr/bin/env bash
# Runs a program on a virtual X display of its own, for machines without one:
#   scripts/run-on-virtual-display.sh <program> [arguments...]
# The X server runs in a session of its own, so Ctrl+C in this terminal does
# not reach it; the script hands Ctrl+C (and a TERM) to the program as a TERM,
# waits for the program to end cleanly, then stops the server. The exit code
# is the program's.
set -euo pipefail
if [ "$#" -lt 1 ]; then
  echo "usage: $0 <program> [arguments...]" >&2
  exit 2
fi

work="$(mktemp -d)"
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number once it accepts clients.
# -noreset: by default it resets whenever its last client leaves, and a
# client that connects during the reset is refused; SDL then finds no X
# display and the program no window. A server that cannot take the number
# it picked (one just stopped may still hold it) or that does not answer
# is started again, a few times, before this script gives up.
attempts=4
display=""
for attempt in $(seq "$attempts"); do
  rm -f "$work/display"
  mkfifo "$work/display"
  setsid Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  display=""
  read -r -t 30 display <"$work/display" || true
  if [ -n "$display" ] && timeout 10 xdpyinfo -display ":$display" >/dev/null 2>&1; then
    break
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
  display=""
  if [ "$attempt" -lt "$attempts" ]; then
    sleep 0.5
  fi
done
if [ -z "$display" ]; then
  echo "error: the virtual X display (Xvfb) did not start in $attempts attempts; the last said:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi

echo "No display found: $(basename "$1") runs on the virtual X display :$display" \
     "(nothing is shown); press Ctrl+C here to stop it."

# Started in the background, the program ignores the terminal's Ctrl+C
# itself; it gets a TERM from here instead, which it takes as a request to
# quit, and the server stays up until it has ended.
DISPLAY=":$display" "$@" &
app=$!
signals=0
trap 'signals=$((signals + 1)); kill -TERM "$app" 2>/dev/null || true' INT TERM
status=0
while :; do
  seen=$signals
  status=0
  wait "$app" || status=$?
  # A trapped signal cuts the wait short (128 + signal): wait again.
  if [ "$status" -gt 128 ] && [ "$signals" -ne "$seen" ]; then
    continue
  fi
  break
done
exit "$status"
