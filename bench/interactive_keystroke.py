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

    def read_until(marker):
        data = b""
        deadline = time.monotonic() + 10
        while marker not in data and time.monotonic() < deadline:
            if select.select([fd], [], [], 1)[0]:
                data += os.read(fd, 65536)
        return data

    read_until(b"i32> ")
    line = "0x7f+1"
    for i in range(keys):
        # Type the line a key at a time; Ctrl+U starts it again.
        step = i % (len(line) + 1)
        if step == len(line):
            os.write(fd, b"\x15")
            read_until(b"\x1b8")
        else:
            os.write(fd, line[step].encode())
            read_until(b"\x1b8")  # the end of the frame: the cursor restored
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
