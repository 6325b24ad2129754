#!/usr/bin/env bash
# Start-up time and resident memory of the calculator window beside the
# toolkit's floor: minimal_frame, a wxWidgets program that shows one empty
# frame; minimal_text_frame, the same frame with one line of text; and
# controls_frame, the same frame with the calculator window's menu bar and
# controls but none of its code. All are built by the same CMake project with
# the same compiler and flags.
#
#   bench/startup.sh BUILD_DIR [RUNS]        RUNS defaults to 7
#   (TALLYVOX=path overrides the calculator program, e.g. to compare a variant;
#   PEERS="galculator ..." adds other programs to the same interleaved rounds,
#   each as "NAME" on the PATH or "NAME=PATH", so that their start-up is
#   measured side by side with the calculator's under the same load;
#   HISTORY=FILE starts every launch with that history file, as a returning
#   user's start; PAUSE=SECONDS, default 0.3, is the rest between launches;
#   FLOORS=no leaves out the three floor programs, for longer runs of the
#   calculator beside its peers)
#
# Everything runs on a private Xvfb display, which the script starts and
# stops, with a fresh configuration and state folder (each launch is a first
# start). Each run launches every program once, in an order shuffled anew
# for each run and with a rest between launches (so that the end of one
# launch, the program's exit and the X server freeing its windows, does not
# fall into the next), after one unmeasured warm-up launch of each. launch_watch (bench/LaunchWatch.cpp) times each
# launch as the X server sees it:
# - map: from just before the launch to the MapNotify of the program's
#   top-level window;
# - paint: to the first drawing into the window's area (the X Damage
#   extension reports every drawing on the screen): GTK draws a window whole
#   from its back buffer, so this is when the window first shows on screen
#   with its controls. (launch_watch also reports the end of the first burst
#   of drawing, but a focused entry animates its focus ring for about 200 ms
#   after it is shown, which would time GTK's animation, not the start-up.)
# - memory: VmRSS in /proc/PID/status SETTLE seconds (default 1) after the
#   window is painted, and VmHWM, the peak;
# - OpenGL: whether libGL, libEGL, a DRI driver or libLLVM is mapped, from
#   /proc/PID/maps.
# Two display states are measured. "session": GTK keeps the OpenGL visuals it
# chose in the root window property GDK_VISUALS, so on a display where a GTK
# program has run before (any desktop session) later programs do not load
# OpenGL; a client stays connected, so the X server keeps the property.
# "first": the property is removed before each launch, as on a display where
# the program is the first GTK client, which then loads the OpenGL library.
# The medians of the runs are reported. Budgets: start-up and memory of the
# calculator at most 1.1 times minimal_frame's, in each display state; the
# ratios to the other two floors are printed beside them (to controls_frame:
# what the calculator's own code adds to the toolkit's cost of its controls).
# The verdicts are printed; the exit status is non-zero only when a
# measurement could not be made.
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-7}
settle=${SETTLE:-1}
pause=${PAUSE:-0.3}
history=${HISTORY:-}
[ -z "$history" ] || [ -r "$history" ] || { echo "cannot read HISTORY=$history" >&2; exit 2; }
tallyvox=${TALLYVOX:-$build/window/tallyvox}
minimal=$build/bench/minimal_frame
minimal_text=$build/bench/minimal_text_frame
controls=$build/bench/controls_frame
watch=$build/bench/launch_watch
for exe in "$tallyvox" "$minimal" "$minimal_text" "$controls" "$watch"; do
  [ -x "$exe" ] || { echo "missing $exe: build tallyvox, minimal_frame, minimal_text_frame, controls_frame and launch_watch first" >&2; exit 2; }
done
for tool in Xvfb xprop; do
  command -v "$tool" >/dev/null || { echo "missing $tool (packages xvfb, x11-utils)" >&2; exit 2; }
done

# A private display on the first free number from 90 up.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
keeper_pid=
saved=$(mktemp -d)
cleanup() {
  if [ -n "$keeper_pid" ]; then kill "$keeper_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$saved"
}
trap cleanup EXIT
export DISPLAY=":$display"
export XDG_CONFIG_HOME=$saved/config XDG_STATE_HOME=$saved/state
for _ in $(seq 200); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done
# The X server resets, and forgets the root window's properties, when its last
# client leaves; this one stays.
xprop -root -spy GDK_VISUALS >/dev/null 2>&1 &
keeper_pid=$!
sleep 0.3
settle_ms=$(awk -v s="$settle" 'BEGIN {printf "%d", s * 1000}')

# Launches one program and prints "map_us paint_us rss_kb hwm_kb opengl" for it.
measure() { # state program
  local state=$1 program=$2 line
  case $state in
    first) xprop -root -remove GDK_VISUALS ;;
    # A launch in the first state leaves no property behind when the program
    # does not choose OpenGL visuals; an unmeasured launch of the empty frame
    # puts it back.
    session) xprop -root GDK_VISUALS | grep -q = || measure prime "$minimal" >/dev/null ;;
  esac
  rm -rf "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"
  if [ -n "$history" ]; then
    mkdir -p "$XDG_STATE_HOME/tallyvox"
    cp "$history" "$XDG_STATE_HOME/tallyvox/history.jsonl"
  fi
  sleep "$pause"
  line=$("$watch" --settle "$settle_ms" "$program" 2>/dev/null) || { echo "no window of $program was mapped and painted" >&2; exit 1; }
  read -r map painted _ rss hwm opengl <<<"$line"
  echo "$map $painted $rss $hwm $opengl"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

if [ "${FLOORS:-yes}" = no ]; then
  # only the calculator and its peers, for longer side-by-side runs
  rows=("session tallyvox $tallyvox" "first tallyvox $tallyvox")
  peers_from=2
else
  rows=("session minimal_frame $minimal" "session minimal_text_frame $minimal_text" "session controls_frame $controls"
        "session tallyvox $tallyvox" "first minimal_frame $minimal" "first minimal_text_frame $minimal_text"
        "first controls_frame $controls" "first tallyvox $tallyvox")
  peers_from=8
fi
for peer in ${PEERS:-}; do
  name=${peer%%=*}
  path=${peer#*=}
  [ "$path" = "$peer" ] && path=$(command -v "$name")
  [ -x "$path" ] || { echo "missing peer $peer" >&2; exit 2; }
  rows+=("session $name $path" "first $name $path")
done
declare -A samples
for row in "${rows[@]}"; do read -r state _ program <<<"$row"; measure "$state" "$program" >/dev/null; done
for _ in $(seq "$runs"); do
  for i in $(shuf -e "${!rows[@]}"); do
    read -r state _ program <<<"${rows[$i]}"
    sample=$(measure "$state" "$program") || exit 1
    samples[$i]+="$sample"$'\n'
  done
done

echo "Start-up and memory under Xvfb, median of $runs runs (load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-8s %-20s %8s %8s %8s %8s %9s %9s %7s\n' display program map_ms min_ms max_ms paint_ms rss_MiB peak_MiB OpenGL
declare -a start_med paint_med rss_med
for i in "${!rows[@]}"; do
  read -r state name _ <<<"${rows[$i]}"
  data=$(printf '%s' "${samples[$i]}" | sed '/^$/d')
  start_med[$i]=$(cut -d' ' -f1 <<<"$data" | median)
  paint_med[$i]=$(cut -d' ' -f2 <<<"$data" | median)
  rss_med[$i]=$(cut -d' ' -f3 <<<"$data" | median)
  hwm=$(cut -d' ' -f4 <<<"$data" | median)
  opengl=$(cut -d' ' -f5 <<<"$data" | sort | uniq -c | sort -rn | awk 'NR == 1 {print $2}')
  lo=$(cut -d' ' -f1 <<<"$data" | sort -n | head -1)
  hi=$(cut -d' ' -f1 <<<"$data" | sort -n | tail -1)
  awk -v st="$state" -v n="$name" -v s="${start_med[$i]}" -v lo="$lo" -v hi="$hi" -v p="${paint_med[$i]}" -v r="${rss_med[$i]}" -v h="$hwm" -v g="$opengl" \
    'BEGIN {printf "%-8s %-20s %8.1f %8.1f %8.1f %8.1f %9.1f %9.1f %7s\n", st, n, s / 1000, lo / 1000, hi / 1000, p / 1000, r / 1024, h / 1024, g}'
done

ratio() { awk -v a="$1" -v b="$2" -v limit="${3:-}" 'BEGIN {r = a / b; printf "%.2f", r; if (limit != "") printf " %s", (r <= limit) ? "PASS" : "FAIL"}'; }
for ((i = peers_from; i < ${#rows[@]}; i++)); do
  read -r state name _ <<<"${rows[$i]}"
  for ((calc = 0; calc < peers_from; calc++)); do
    [ "${rows[$calc]}" = "$state tallyvox $tallyvox" ] && break
  done
  # The same round's launches side by side: in how many rounds the calculator
  # was ahead.
  pairs=$(paste -d' ' <(printf '%s' "${samples[$calc]}" | sed '/^$/d') <(printf '%s' "${samples[$i]}" | sed '/^$/d'))
  ahead=$(awk '{m += ($1 < $6); p += ($2 < $7)} END {printf "map %d, paint %d of %d", m, p, NR}' <<<"$pairs")
  # and the median of the rounds' differences, calculator minus peer
  dmap=$(awk '{print $1 - $6}' <<<"$pairs" | median)
  dpaint=$(awk '{print $2 - $7}' <<<"$pairs" | median)
  printf '%-8s tallyvox / %s: map %s, paint %s (rounds with tallyvox ahead: %s; median difference: map %+.1f ms, paint %+.1f ms)\n' \
    "$state" "$name" "$(ratio "${start_med[$calc]}" "${start_med[$i]}")" "$(ratio "${paint_med[$calc]}" "${paint_med[$i]}")" \
    "$ahead" "$(awk -v d="$dmap" 'BEGIN {print d / 1000}')" "$(awk -v d="$dpaint" 'BEGIN {print d / 1000}')"
done
[ "$peers_from" = 8 ] || exit 0
for pair in "session 0 1 2 3" "first 4 5 6 7"; do
  read -r state floor text controls calc <<<"$pair"
  for what in start-up memory; do
    if [ "$what" = start-up ]; then values=("${start_med[@]}"); else values=("${rss_med[@]}"); fi
    a=${values[$calc]}
    printf '%-8s %-9s tallyvox / minimal_frame = %s (budget 1.10); / minimal_text_frame = %s; / controls_frame = %s\n' \
      "$state" "$what" "$(ratio "$a" "${values[$floor]}" 1.1)" "$(ratio "$a" "${values[$text]}")" \
      "$(ratio "$a" "${values[$controls]}")"
  done
done
exit 0
