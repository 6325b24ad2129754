#!/bin/sh
# with-window-manager.sh command...
#
# Runs `command` on the current X display under openbox, a real window
# manager: it frames, places and focuses the windows and tells the clients
# the size of its decoration, as a desktop does. The command starts once the
# window manager has taken the screen (it names itself on the root window);
# the command's status is this script's. What openbox says is kept in a log
# and shown only when it could not start, so that the test's own output
# stays the program's.
set -u
log=$(mktemp "${TMPDIR:-/tmp}/openbox-XXXXXX.log")
openbox --sm-disable >"$log" 2>&1 &
wm=$!
taken=""
for _ in $(seq 400); do
  if ! kill -0 "$wm" 2>/dev/null; then
    break
  fi
  check=$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
  if [ -n "$check" ] && xprop -id "$check" -notype _NET_WM_NAME 2>/dev/null | grep -q '"Openbox"'; then
    taken=yes
    break
  fi
  sleep 0.05
done
if [ -z "$taken" ]; then
  echo "with-window-manager.sh: openbox did not take the screen" >&2
  cat "$log" >&2
  kill "$wm" 2>/dev/null
  rm -f "$log"
  exit 1
fi
TALLYVOX_TEST_WINDOW_MANAGER=openbox "$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
rm -f "$log"
exit $status
