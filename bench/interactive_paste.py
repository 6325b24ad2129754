#!/usr/bin/env python3
"""A paste into the middle of a line in tallyvox-cli's interactive session,
measured on the whole program at a pseudo-terminal: the line `1+2` with the
cursor before the 2, then SIZE bytes of digits, marked as a paste (bracketed
paste) or as keys from a terminal that does not mark pastes. Prints, per
size, the wall time from the first byte written to the refusal on the screen
("Equation too long: N characters") and the program's CPU time for the whole
run (user + system, from wait4) minus that of a run without the paste.

Usage: interactive_paste.py BUILD_DIR [SIZE...] [--keys]
       (sizes in bytes, default 8192 16384 131072 1048576)
"""
import os
import pty
import select
import sys
import tempfile
import time


def run(cli, size, marked, state):
    pid, fd = pty.fork()
    if pid == 0:
        os.execve(cli, [cli], dict(os.environ, TERM="xterm-256color", XDG_STATE_HOME=state, LC_ALL="C.UTF-8"))
    seen = b""

    def wait_for(needle, seconds):
        nonlocal seen
        deadline = time.monotonic() + seconds
        while needle not in seen:
            if time.monotonic() > deadline:
                raise SystemExit("no %r after %d s" % (needle, seconds))
            if select.select([fd], [], [], 0.05)[0]:
                seen = (seen + os.read(fd, 1 << 16))[-4096:]

    wait_for(b"i32> ", 10)
    os.write(fd, b"1+2\x1b[D")
    wait_for(b"Int: 3", 10)
    wall = 0.0
    if size:
        data = (b"\x1b[200~" if marked else b"") + b"1" * size + (b"\x1b[201~" if marked else b"")
        notice = b"Equation too long: %d characters" % (3 + size)
        start = time.monotonic()
        os.set_blocking(fd, False)
        sent = 0
        while sent < len(data):
            if select.select([], [fd], [], 0.01)[1]:
                try:
                    sent += os.write(fd, data[sent:sent + 65536])
                except BlockingIOError:
                    pass
            if select.select([fd], [], [], 0)[0]:
                seen = (seen + os.read(fd, 1 << 16))[-4096:]
        os.set_blocking(fd, True)
        wait_for(notice, 3600)
        wall = time.monotonic() - start
    os.write(fd, b"\x15\x04")
    try:
        while os.read(fd, 1 << 16):
            pass
    except OSError:
        pass
    _, _, usage = os.wait4(pid, 0)
    os.close(fd)
    return wall, usage.ru_utime + usage.ru_stime


def main():
    args = [arg for arg in sys.argv[1:] if not arg.startswith("--")]
    marked = "--keys" not in sys.argv
    cli = os.path.join(args[0], "cli", "tallyvox-cli")
    sizes = [int(size) for size in args[1:]] or [8192, 16384, 131072, 1 << 20]
    with tempfile.TemporaryDirectory() as state:
        base = min(run(cli, 0, marked, state)[1] for _ in range(3))
        print("%s into the middle of a line" % ("a marked paste" if marked else "keys"))
        for size in sizes:
            wall, cpu = min(run(cli, size, marked, state) for _ in range(3))
            print("%9d bytes: %8.1f ms to the refusal, %8.1f ms CPU (%.1f ns per byte)"
                  % (size, wall * 1e3, (cpu - base) * 1e3, (cpu - base) / size * 1e9))


if __name__ == "__main__":
    main()
