#!/usr/bin/env bash
# Proves the README's commands on a brand-new machine: builds a minimal
# Debian 12 root with mmdebstrap, clones the checkout into it and runs there,
# with chroot and an empty environment, exactly what the README tells a new
# user to type:
#
#   1. ./build.sh run           without a display: installs what building the
#                               programs needs, builds them, explains how to
#                               use tallyvox-cli instead and exits with 1
#   2. ./build.sh test          installs the rest, builds everything, runs
#                               every test; must pass
#   3. xvfb-run -a ./build.sh run
#                               until the calculator's window is mapped, then
#                               the window is closed
#
# Step 1 comes first so that it starts from nothing: its time is the time from
# nothing to a built calculator. Every phase is timed; the root is always
# unmounted and removed, also on failure or interruption. Any failure inside
# fails the whole run.
#
#   sudo ci/fresh-debian.sh [CHECKOUT]      CHECKOUT defaults to this repository
#
# The committed HEAD of CHECKOUT is tested, not uncommitted changes.
# Environment:
#   TALLYVOX_CI_MIRROR   Debian mirror for bookworm and bookworm-updates, and
#   TALLYVOX_CI_SECURITY_MIRROR  for bookworm-security. By default the root
#                        takes its packages from the same sources as the host:
#                        the bookworm suites of the host's own apt configuration.
#   TALLYVOX_CI_WORKDIR  where the root is made (default /var/tmp; needs ~6 GB)
#   TALLYVOX_CI_CACHE    a directory of .deb files kept between runs, which
#                        apt finds in its archive cache instead of downloading
#                        them again (default /var/cache/tallyvox-ci; empty: none).
#                        The host's own /var/cache/apt/archives is offered too.
#                        apt checks every file against the signed package
#                        lists, so the root is still installed from nothing.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "${1:-$here/..}" && pwd)
mirror=${TALLYVOX_CI_MIRROR:-}
security=${TALLYVOX_CI_SECURITY_MIRROR:-}
workdir_parent=${TALLYVOX_CI_WORKDIR:-/var/tmp}
cache=${TALLYVOX_CI_CACHE-/var/cache/tallyvox-ci}
host_archives=/var/cache/apt/archives

[ "$(id -u)" -eq 0 ] || { echo "ci/fresh-debian.sh must run as root (mmdebstrap, chroot, mount)" >&2; exit 2; }
git -C "$checkout" rev-parse --verify -q HEAD >/dev/null || { echo "$checkout is not a git checkout" >&2; exit 2; }

# --- timing -----------------------------------------------------------------
phase_names=()
phase_times=()
phase_start=
phase_name=
begin() { phase_name=$1; phase_start=$SECONDS; echo; echo "=== $1"; }
end() {
  phase_names+=("$phase_name")
  phase_times+=($((SECONDS - phase_start)))
  echo "=== $phase_name: $((SECONDS - phase_start)) s"
  phase_name=
}
summary() {
  local i
  echo
  echo "=== phase times"
  for i in "${!phase_names[@]}"; do printf '%6d s  %s\n' "${phase_times[$i]}" "${phase_names[$i]}"; done
  [ -z "$phase_name" ] || printf '%6d s  %s (did not finish)\n' $((SECONDS - phase_start)) "$phase_name"
  printf '%6d s  total\n' "$SECONDS"
}

# --- the root and its removal -----------------------------------------------
mkdir -p "$workdir_parent"
workdir=$(mktemp -d "$workdir_parent/tallyvox-ci.XXXXXX")
root=$workdir/root

# Mount points below the root, deepest first.
mounts_below_root() {
  findmnt -rn -o TARGET | while IFS= read -r target; do
    target=$(printf '%b' "$target") # findmnt escapes blanks as \x20
    case $target in "$root" | "$root"/*) echo "$target" ;; esac
  done | sort -r
}

# Processes whose root directory is the root (the phases and anything they
# left running, such as an X server).
processes_in_root() {
  local proc link
  for proc in /proc/[0-9]*; do
    link=$(readlink "$proc/root" 2>/dev/null) || continue
    case $link in "$root" | "$root"/*) echo "${proc#/proc/}" ;; esac
  done
}

cleanup() {
  local status=$? pids target attempt
  trap - EXIT INT TERM
  set +e
  [ -n "${window_runner:-}" ] && kill "$window_runner" 2>/dev/null
  for attempt in 1 2 3 4 5; do
    pids=$(processes_in_root)
    [ -z "$pids" ] && break
    # shellcheck disable=SC2086
    kill -KILL $pids 2>/dev/null
    sleep 1
  done
  save_downloads
  # Unmount one mount point at a time, deepest first, never recursively into
  # anything that was not mounted below the root, and never lazily: a mount
  # that stays busy keeps the root on disk rather than risk removing through it.
  for attempt in 1 2 3; do
    for target in $(mounts_below_root); do
      umount "$target" 2>/dev/null
    done
    [ -z "$(mounts_below_root)" ] && break
    sleep 1
  done
  if [ -n "$(mounts_below_root)" ]; then
    echo "ci: still mounted below $root, which is left in place:" >&2
    mounts_below_root >&2
    [ $status -eq 0 ] && status=1
  else
    rm -rf --one-file-system "$workdir"
  fi
  summary
  if [ $status -eq 0 ]; then echo "ci: PASSED"; else echo "ci: FAILED (status $status)"; fi
  exit $status
}
trap cleanup EXIT
trap 'echo "ci: interrupted" >&2; exit 130' INT
trap 'echo "ci: terminated" >&2; exit 143' TERM

fail() { echo "ci: FAIL: $*" >&2; exit 1; }

# --- the package cache ------------------------------------------------------
save_downloads() { # keeps what apt downloaded in the root for the next run
  [ -n "$cache" ] && "$here/copy-debs.sh" "$root/var/cache/apt/archives" "$cache"
}

# --- running inside ---------------------------------------------------------
# A clean environment, as a login shell of a new user would have it.
in_root() { # shell command, run in the clone
  env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /usr/sbin/chroot "$root" /bin/bash -c "cd /root/tallyvox && $1"
}
# A phase's command, in the background so that an interruption is handled at
# once. Its output goes to the file LOG as it is, and to standard output with
# the minutes and seconds since the phase began in front of every line.
phase_in_root() { # LOG shell-command
  { in_root "$2" </dev/null 2>&1; echo $? >"$1.status"; } | tee "$1" | stamp_lines &
  wait $!
  return "$(cat "$1.status")"
}
stamp_lines() {
  local start=$SECONDS line
  while IFS= read -r line; do
    printf '[%02d:%02d] %s\n' $(((SECONDS - start) / 60)) $(((SECONDS - start) % 60)) "$line"
  done
}

echo "ci: testing $(git -C "$checkout" log -1 --format='%h %s') from $checkout"
echo "ci: root in $root"

begin "host: mmdebstrap"
if ! command -v mmdebstrap >/dev/null; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends mmdebstrap
fi
end

begin "root: mmdebstrap --variant=minbase bookworm"
cache_hooks=()
if [ -n "$cache" ]; then
  cache_hooks=(
    --skip=essential/unlink
    --setup-hook="'$here/copy-debs.sh' '$cache' \"\$1/var/cache/apt/archives\""
    --customize-hook="'$here/copy-debs.sh' \"\$1/var/cache/apt/archives\" '$cache'"
  )
fi
# dpkg in the root does not fsync each file it unpacks (force-unsafe-io, which
# mmdebstrap keeps in /etc/dpkg/dpkg.cfg.d/99mmdebstrap): that only matters
# if the machine crashes mid-install, and the root is thrown away after the
# run, while here it takes about half the time off every install (base root
# 207 s -> 89 s, the test command's installs about 6 min -> 3 min).
# The package sources: the host's own (main component of its bookworm
# suites), unless the environment names mirrors.
sources=()
if [ -n "$mirror" ]; then
  sources+=("deb $mirror bookworm main" "deb $mirror bookworm-updates main")
  [ -n "$security" ] && sources+=("deb $security bookworm-security main")
else
  mapfile -t sources < <(apt-get indextargets --format '$(TARGET_OF) $(REPO_URI) $(RELEASE) $(COMPONENT)' \
    | awk '$1 == "deb" && $3 ~ /^bookworm(-updates|-security)?$/ && $4 == "main"' | sort -u)
  [ -n "$security" ] && sources+=("deb $security bookworm-security main")
fi
[ ${#sources[@]} -gt 0 ] || { echo "ci: no bookworm package source in the host's apt configuration; set TALLYVOX_CI_MIRROR" >&2; exit 2; }
printf 'ci: package source: %s\n' "${sources[@]}"
mmdebstrap --variant=minbase --dpkgopt=force-unsafe-io "${cache_hooks[@]}" bookworm "$root" "${sources[@]}" </dev/null &
wait $!
end

begin "root: clone, mount /proc, /dev and a fresh /tmp"
git clone --quiet --no-hardlinks "$checkout" "$root/root/tallyvox"
mount -t proc proc "$root/proc"
# A /dev of its own: the usual device nodes, a private pseudo-terminal
# instance and shared memory, and nothing of the host's /dev.
mount -t tmpfs -o mode=0755,nosuid devtmp "$root/dev"
for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
  IFS=: read -r name major minor <<<"$node"
  mknod -m 0666 "$root/dev/$name" c "$major" "$minor"
done
mkdir -m 0755 "$root/dev/pts"
mkdir -m 1777 "$root/dev/shm"
mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
mount -t tmpfs -o mode=1777,nosuid,nodev shm "$root/dev/shm"
ln -s pts/ptmx "$root/dev/ptmx"
ln -s /proc/self/fd "$root/dev/fd"
ln -s /proc/self/fd/0 "$root/dev/stdin"
ln -s /proc/self/fd/1 "$root/dev/stdout"
ln -s /proc/self/fd/2 "$root/dev/stderr"
mount -t tmpfs -o mode=1777,nosuid,nodev tmp "$root/tmp"
# The root shares the host's network, where every X server also listens on an
# abstract socket named after its display number, so an X server in the root
# and one on the host must never take the same number. Lock files of
# displays 90-97 and 99-199 make the root's xvfb-run -a start at 200 and the
# start-up measurement's own X server (which counts up from 90) use 98,
# numbers the host's X servers do not reach.
for display in $(seq 90 97) $(seq 99 199); do
  echo "CI reserved" >"$root/tmp/.X$display-lock"
done
# apt in the root finds these packages in its archive cache and checks each
# against the signed package lists before using it.
if [ -n "$cache" ]; then
  for debs in "$cache" "$host_archives"; do
    "$here/copy-debs.sh" "$debs" "$root/var/cache/apt/archives"
  done
fi
end

begin "root: ./build.sh run without a display"
set +e
phase_in_root "$workdir/run.log" './build.sh run'
status=$?
set -e
[ "$status" -eq 1 ] || fail "./build.sh run without a display exited with $status, not 1"
grep -q 'No display is available' "$workdir/run.log" || fail "./build.sh run did not say that no display is available"
grep -q 'tallyvox-cli' "$workdir/run.log" || fail "./build.sh run did not show how to use tallyvox-cli"
# The example it shows works.
answer=$(in_root "build/cli/tallyvox-cli -t u8 '200+100'" </dev/null)
echo "$answer"
grep -qx 'Int: 44' <<<"$answer" || fail "build/cli/tallyvox-cli does not work after ./build.sh run"
end

begin "root: ./build.sh test"
phase_in_root "$workdir/test.log" './build.sh test'
end

begin "root: xvfb-run -a ./build.sh run, until the window is mapped"
in_root 'exec xvfb-run -a ./build.sh run' </dev/null >"$workdir/window.log" 2>&1 &
window_runner=$!
window=
for _ in $(seq 600); do
  kill -0 "$window_runner" 2>/dev/null || { cat "$workdir/window.log"; fail "xvfb-run -a ./build.sh run ended before its window appeared"; }
  socket=$(find "$root/tmp/.X11-unix" -maxdepth 1 -type s -name 'X*' 2>/dev/null | head -n1)
  auth=$(find "$root/tmp" -maxdepth 2 -path '*/xvfb-run.*/Xauthority' 2>/dev/null | head -n1)
  if [ -n "$socket" ] && [ -n "$auth" ]; then
    x="DISPLAY=:${socket##*/X} XAUTHORITY=${auth#"$root"}"
    window=$(in_root "$x xdotool search --onlyvisible --name '^Tallyvox\$'" </dev/null 2>/dev/null | head -n1) || true
    [ -n "$window" ] && break
  fi
  sleep 0.5
done
[ -n "$window" ] || { cat "$workdir/window.log"; fail "no Tallyvox window was mapped within 300 s"; }
in_root "$x xwininfo -id $window" </dev/null | tee "$workdir/xwininfo.txt"
grep -q 'Map State: IsViewable' "$workdir/xwininfo.txt" || fail "the Tallyvox window is not viewable"
# Close it: there is no window manager to pass the close button on, so the
# calculator (whose process id the window carries) is asked to end with SIGTERM.
pid=$(in_root "$x xdotool getwindowpid $window" </dev/null)
[ "$(readlink "/proc/$pid/root")" = "$root" ] || fail "process $pid of the window is not in the root"
kill -TERM "$pid"
set +e
wait "$window_runner"
status=$?
set -e
window_runner=
cat "$workdir/window.log"
[ "$status" -eq 143 ] || [ "$status" -eq 0 ] || fail "xvfb-run -a ./build.sh run ended with $status after the window was closed"
end
