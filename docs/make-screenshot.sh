#!/usr/bin/env bash
# Makes docs/screenshot.png: the calculator window on a virtual display with
# the example line typed in.
#
#   docs/make-screenshot.sh [path/to/tallyvox]   (default: build/window/tallyvox)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:-$here/../build/window/tallyvox}
out=$here/screenshot.png

if [ -z "${TALLYVOX_SCREENSHOT_INNER:-}" ]; then
  exec env TALLYVOX_SCREENSHOT_INNER=1 xvfb-run -a -s "-screen 0 1024x400x24 -nolisten tcp" "$0" "$program"
fi

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
window=""
for _ in $(seq 100); do
  window=$(xdotool search --sync --onlyvisible --name '^Tallyvox$' 2>/dev/null | head -n 1) && [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
sleep 0.5
# Start-up selects the "0" in the equation field; typing replaces it.
xdotool mousemove --window "$window" 200 40 click 1 key ctrl+a
xdotool type --delay 20 '(((3<<2)*0x3F+0b101)%5)<2'
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out"
echo "wrote $out (${WIDTH}x${HEIGHT})"
