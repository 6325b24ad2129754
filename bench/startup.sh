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
#   measured side by side with the calculator's under the same load)
#
# Everything runs on a private Xvfb display, which the script starts and
# stops. Each run launches every program once, in turn, after one unmeasured
# warm-up launch of each:
# - start-up: from just before the launch to the X server's MapNotify for the
#   program's top-level window, watched with xev on the root window;
# - memory: VmRSS in /proc/PID/status SETTLE seconds (default 1) after the
#   window is mapped, and VmHWM, the peak;
# - OpenGL: whether libGL, libEGL, a DRI driver or libLLVM is mapped, from
#   /proc/PID/maps.
# Two display states are measured. "session": GTK keeps the OpenGL visuals it
# chose in the root window property GDK_VISUALS, so on a display where a GTK
# program has run before (any desktop session) later programs do not load
# OpenGL; xev stays connected, so the X server keeps the property. "first":
# the property is removed before each launch, as on a display where the
# program is the first GTK client, which then loads the OpenGL library.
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
tallyvox=${TALLYVOX:-$build/window/tallyvox}
minimal=$build/bench/minimal_frame
minimal_text=$build/bench/minimal_text_frame
controls=$build/bench/controls_frame
for exe in "$tallyvox" "$minimal" "$minimal_text" "$controls"; do
  [ -x "$exe" ] || { echo "missing $exe: build tallyvox, minimal_frame, minimal_text_frame and controls_frame first" >&2; exit 2; }
done
for tool in Xvfb xev xprop xdotool stdbuf; do
  command -v "$tool" >/dev/null || { echo "missing $tool (packages xvfb, x11-utils, xdotool, coreutils)" >&2; exit 2; }
done

# A private display on the first free number from 90 up.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
xev_pid=
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
  if [ -n "$xev_pid" ]; then kill "$xev_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 200); do xprop -root >/dev/null 2>&1 && break; sleep 0.05; done

coproc XEV { exec stdbuf -oL xev -root -event substructure; }
xev_pid=$XEV_PID
sleep 0.3

now_us() { local t=$EPOCHREALTIME; echo $((10#${t/./})); }

# Launches one program and prints "startup_us rss_kb hwm_kb opengl" for it.
measure() { # state program
  local state=$1 program=$2 line at start mapped=
  case $state in
    first) xprop -root -remove GDK_VISUALS ;;
    # A launch in the first state leaves no property behind when the program
    # does not choose OpenGL visuals; an unmeasured launch of the empty frame
    # puts it back.
    session) xprop -root GDK_VISUALS | grep -q = || measure prime "$minimal" >/dev/null ;;
  esac
  while read -t 0.05 -r line <&"${XEV[0]}"; do :; done # events of earlier launches
  start=$(now_us)
  "$program" >/dev/null 2>&1 &
  program_pid=$!
  while read -t 30 -r line <&"${XEV[0]}"; do
    [[ $line == MapNotify* ]] || continue
    at=$(now_us)
    read -t 5 -r line <&"${XEV[0]}" || break
    [[ $line =~ window\ (0x[0-9a-f]+),\ override\ NO ]] || continue
    if [ "$(xdotool getwindowpid "${BASH_REMATCH[1]}" 2>/dev/null)" = "$program_pid" ]; then mapped=$at; break; fi
  done
  [ -n "$mapped" ] || { echo "no window of $program was mapped" >&2; exit 1; }
  sleep "$settle"
  local rss hwm opengl=no
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status")
  hwm=$(awk '/^VmHWM:/ {print $2}' "/proc/$program_pid/status")
  if grep -qE 'libGL\.so|libEGL\.so|_dri\.so|libgallium|libLLVM' "/proc/$program_pid/maps"; then opengl=yes; fi
  kill "$program_pid"
  wait "$program_pid" 2>/dev/null || true
  program_pid=
  echo "$((mapped - start)) $rss $hwm $opengl"
}

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

rows=("session minimal_frame $minimal" "session minimal_text_frame $minimal_text" "session controls_frame $controls"
      "session tallyvox $tallyvox" "first minimal_frame $minimal" "first minimal_text_frame $minimal_text"
      "first controls_frame $controls" "first tallyvox $tallyvox")
for peer in ${PEERS:-}; do
  name=${peer%%=*}
  path=${peer#*=}
  [ "$path" = "$peer" ] && path=$(command -v "$name")
  [ -x "$path" ] || { echo "missing peer $peer" >&2; exit 2; }
  rows+=("session $name $path")
done
declare -A samples
for row in "${rows[@]}"; do read -r state _ program <<<"$row"; measure "$state" "$program" >/dev/null; done
for _ in $(seq "$runs"); do
  for i in "${!rows[@]}"; do
    read -r state _ program <<<"${rows[$i]}"
    samples[$i]+="$(measure "$state" "$program")"$'\n'
  done
done

echo "Start-up and memory under Xvfb, median of $runs runs (load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '%-8s %-20s %11s %9s %9s %9s %9s %7s\n' display program startup_ms min_ms max_ms rss_MiB peak_MiB OpenGL
declare -a start_med rss_med
for i in "${!rows[@]}"; do
  read -r state name _ <<<"${rows[$i]}"
  data=$(printf '%s' "${samples[$i]}" | sed '/^$/d')
  start_med[$i]=$(cut -d' ' -f1 <<<"$data" | median)
  rss_med[$i]=$(cut -d' ' -f2 <<<"$data" | median)
  hwm=$(cut -d' ' -f3 <<<"$data" | median)
  opengl=$(cut -d' ' -f4 <<<"$data" | sort | uniq -c | sort -rn | awk 'NR == 1 {print $2}')
  lo=$(cut -d' ' -f1 <<<"$data" | sort -n | head -1)
  hi=$(cut -d' ' -f1 <<<"$data" | sort -n | tail -1)
  awk -v st="$state" -v n="$name" -v s="${start_med[$i]}" -v lo="$lo" -v hi="$hi" -v r="${rss_med[$i]}" -v h="$hwm" -v g="$opengl" \
    'BEGIN {printf "%-8s %-20s %11.1f %9.1f %9.1f %9.1f %9.1f %7s\n", st, n, s / 1000, lo / 1000, hi / 1000, r / 1024, h / 1024, g}'
done

ratio() { awk -v a="$1" -v b="$2" -v limit="${3:-}" 'BEGIN {r = a / b; printf "%.2f", r; if (limit != "") printf " %s", (r <= limit) ? "PASS" : "FAIL"}'; }
for ((i = 8; i < ${#rows[@]}; i++)); do
  read -r _ name _ <<<"${rows[$i]}"
  printf 'session   start-up  tallyvox / %s = %s\n' "$name" "$(ratio "${start_med[3]}" "${start_med[$i]}")"
done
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
