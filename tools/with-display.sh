#!/usr/bin/env bash
# with-display.sh COMMAND...: runs the command on the X display of DISPLAY, or,
# when there is none, on an Xvfb of its own (a free display number, ended with
# the command).
set -euo pipefail
if [[ -n "${DISPLAY:-}" ]]; then
  exec "$@"
fi
if ! command -v Xvfb >/dev/null; then
  echo "No X display (DISPLAY is empty) and no Xvfb to start one: install xvfb." >&2
  exit 1
fi
fifo="$(mktemp -u -t quelmar-xvfb.XXXXXX)"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$fifo" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -f "$fifo"' EXIT
number=""
read -r -t 15 number <"$fifo" || true
if [[ -z "$number" ]]; then
  echo "Xvfb did not start." >&2
  exit 1
fi
export DISPLAY=":$number"
"$@"
