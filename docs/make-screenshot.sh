#!/usr/bin/env bash
# Makes docs/screenshot.png: the calculator window as at its first start, on
# a virtual display under a real window manager (openbox, with its title
# bar), with the example line typed in.
#
#   docs/make-screenshot.sh [path/to/tallyvox]   (default: build/window/tallyvox)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/window/tallyvox}
out=$here/screenshot.png

if [ -z "${TALLYVOX_SCREENSHOT_INNER:-}" ]; then
  exec env TALLYVOX_SCREENSHOT_INNER=1 xvfb-run -a -s "-screen 0 1024x400x24 -nolisten tcp" \
    "$here/../tests/cmake/with-window-manager.sh" "$0" "$program"
fi

# The first start: no settings or history of the user's own.
scratch=$(mktemp -d)
XDG_CONFIG_HOME=$scratch/config XDG_STATE_HOME=$scratch/state "$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true; rm -rf "$scratch"' EXIT
window=""
for _ in $(seq 100); do
  window=$(xdotool search --sync --onlyvisible --name '^Tallyvox$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5
# Start-up selects the "0" in the equation field; typing replaces it.
xdotool windowfocus --sync "$window"
xdotool key ctrl+a
xdotool type --delay 20 '(((3<<2)*0x3F+0b101)%5)<2'
sleep 0.5
# The client area on the screen, as the X server has it.
info=$(xwininfo -id "$window")
X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
# The window manager's decoration around the client area: left, right, top, bottom.
read -r left right top bottom < <(xprop -id "$window" -notype _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
import -window root -crop "$((WIDTH + left + right))x$((HEIGHT + top + bottom))+$((X - left))+$((Y - top))" +repage "$out"
echo "wrote $out ($((WIDTH + left + right))x$((HEIGHT + top + bottom)))"
