#!/usr/bin/env python3
"""CPU time of tallyvox-cli's interactive session per keystroke, measured on
the whole program at a pseudo-terminal: one run types nothing (start-up and
exit), one run types KEYS keystrokes, each waiting for its redraw; the
difference of the two runs' CPU time (user + system, from wait4) divided by
KEYS is the cost of one keystroke, libedit's echo and the redraw included.

Usage: interactive_keystroke.py BUILD_DIR [KEYS]
"""
import os
import pty
import select
import sys
import tempfile
import time


def run(cli, keys, state):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(cli, [cli], dict(os.environ, TERM="xterm-256color", XDG_STATE_HOME=state))

    seen = {"frames": 0, "tail": b""}

    def wait_frames(count):
        # Each redraw ends by restoring the cursor (ESC 8); frames are
        # counted across reads, so two in one read are not missed.
        deadline = time.monotonic() + 10
        while seen["frames"] < count:
            if time.monotonic() > deadline:
                raise SystemExit("no redraw after %d frames" % seen["frames"])
            if select.select([fd], [], [], 1)[0]:
                data = seen["tail"] + os.read(fd, 65536)
                seen["frames"] += data.count(b"\x1b8")
                seen["tail"] = data[-1:] if data.endswith(b"\x1b") else b""

    wait_frames(1)  # the prompt and the first, empty frame
    line = "0x7f+1"
    for i in range(keys):
        # Type the line a key at a time; Ctrl+U starts it again.
        step = i % (len(line) + 1)
        os.write(fd, b"\x15" if step == len(line) else line[step].encode())
        wait_frames(i + 2)
    os.write(fd, b"\x15\x04")
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    _, status, usage = os.wait4(pid, 0)
    os.close(fd)
    return usage.ru_utime + usage.ru_stime


def main():
    cli = os.path.join(sys.argv[1], "cli", "tallyvox-cli")
    keys = int(sys.argv[2]) if len(sys.argv) > 2 else 2000
    with tempfile.TemporaryDirectory() as state:
        base = min(run(cli, 0, state) for _ in range(3))
        typed = min(run(cli, keys, state) for _ in range(3))
    print("start and exit: %.2f ms CPU" % (base * 1e3))
    print("%d keystrokes: %.2f ms CPU" % (keys, typed * 1e3))
    print("per keystroke: %.1f us CPU" % ((typed - base) / keys * 1e6))


if __name__ == "__main__":
    main()
