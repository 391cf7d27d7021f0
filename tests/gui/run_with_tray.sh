#!/usr/bin/env bash
# Runs a test program on a private X server with the small tray host trayer, so that
# the system tray exists. Usage: run_with_tray.sh PROGRAM [ARGS]
set -euo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v trayer >/dev/null; then
  echo "run_with_tray: xvfb-run or trayer missing" >&2
  exit 1
fi
inner='trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 &
tray=$!
trap "kill $tray 2>/dev/null" EXIT
QT_QPA_PLATFORM=xcb "$@"'
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$inner" run_with_tray "$@"
