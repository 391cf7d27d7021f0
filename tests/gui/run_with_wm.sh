#!/usr/bin/env bash
# Runs a test program on a private X server with a window manager (openbox, when it is
# installed), so that window activation follows a desktop's rules: a manager gives the
# focus to new windows unless they ask it not to. Usage: run_with_wm.sh PROGRAM [ARGS]
set -euo pipefail
if ! command -v xvfb-run >/dev/null; then
  echo "run_with_wm: xvfb-run missing" >&2
  exit 1
fi
inner='if command -v openbox >/dev/null; then
  openbox >/dev/null 2>&1 &
  wm=$!
  trap "kill $wm 2>/dev/null" EXIT
  # The manager is ready once it has announced itself on the root window.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.05
  done
else
  echo "run_with_wm: openbox not installed, running without a window manager" >&2
fi
QT_QPA_PLATFORM=xcb "$@"'
exec xvfb-run -a -s "-screen 0 1280x800x24" bash -c "$inner" run_with_wm "$@"
