#!/usr/bin/env python3
"""A storm of input into tallyvox-cli's interactive session at a real
pseudo-terminal: random bytes, the keys the session offers and many it does
not, escape sequences whole and broken, valid and invalid UTF-8, C1 and
bidirectional controls, pastes (marked, unmarked, unfinished, huge) and
resizes (SIGWINCH, down to one column and one row), session after session,
for a given time. Meant for the sanitizer build: a session that ends any
other way than the storm ended it (Ctrl+D, :q, the terminal closed), that
hangs, or a sanitizer report (ASan, UBSan, LSan; written to files) fails the
run.

Usage: terminal_storm.py PATH_TO_TALLYVOX_CLI [--seconds N] [--seed S]
"""
import argparse
import fcntl
import glob
import os
import pty
import random
import select
import shutil
import signal
import struct
import sys
import tempfile
import termios
import time

KEYS = [b"\x1b[A", b"\x1bOA", b"\x1b[B", b"\x1bOB", b"\x1b[C", b"\x1b[D", b"\x1b[H", b"\x1b[F", b"\x1b[1~",
        b"\x1b[4~", b"\x1b[3~", b"\x1b[1;3A", b"\x1b[1;3B", b"\x1b\x1b[A", b"\x1b\x1bOB", b"\x1b[1;5C",
        b"\x1b[15~", b"\x1bOP", b"\x1bx", b"\x1bb", b"\x1b\x7f", b"\x1b", b"\x1b[", b"\x1b[200~", b"\x1b[201~",
        b"\x1b[?2004h", b"\x1b[6n", b"\x1b]0;t\x07", b"\x7f", b"\r", b"\n", b"\t"] + [bytes([c]) for c in range(32)]
TEXT = b"0123456789+-*/%()<>=!&|^~xXabcdefABCDEF. uU:"
ODD_UTF8 = [b"\xc2\x9b", b"\xc2\x9d", b"\xc2\x80", b"\xe2\x80\xae", b"\xe2\x81\xa6", b"\xe2\x80\xa8", b"\xed\xa0\x80",
            b"\xc0\xaf", b"\xe0\x80\x80", b"\xf4\x90\x80\x80", b"\xf5", b"\xff", b"\xfe", b"\x80", b"\xe2\x82",
            b"\xf0\x9f\x98", "\u00e9\u00f8\u0141\u0180\u4e2d\U0001f600".encode()]
COMMANDS = [b":t u8\r", b":t f64\r", b":type i64\r", b":help\r", b":t\r", b":t nonsense\r", b":x\r"]


def chunk(rng):
    kind = rng.random()
    if kind < 0.2:
        return bytes(rng.randrange(256) for _ in range(rng.randint(1, 64)))
    if kind < 0.4:
        return b"".join(rng.choice(KEYS) for _ in range(rng.randint(1, 8)))
    if kind < 0.48:  # a CSI sequence of random parameters, maybe cut short
        params = b";".join(str(rng.randrange(1000)).encode() for _ in range(rng.randint(0, 4)))
        return b"\x1b[" + params + (bytes([rng.randrange(0x20, 0x80)]) if rng.random() < 0.8 else b"")
    if kind < 0.58:
        return b"".join(rng.choice(ODD_UTF8) for _ in range(rng.randint(1, 12)))
    if kind < 0.7:
        return bytes(rng.choice(TEXT) for _ in range(rng.choice([1, 5, 40, 490, 510, 2000])))
    if kind < 0.8:  # a paste: any content, now and then without its end
        size = rng.choice([0, 1, 10, 499, 501, 5000, 200000])
        content = bytes(rng.randrange(256) if rng.random() < 0.3 else rng.choice(TEXT) for _ in range(size))
        return b"\x1b[200~" + content + (b"\x1b[201~" if rng.random() < 0.9 else b"")
    if kind < 0.9:
        return rng.choice(COMMANDS + [b"\r", b"\x12" + bytes(rng.choice(TEXT) for _ in range(3)), b"\x03", b"\x15"])
    return rng.choice([b"\x1b[A" * 20, b"\x1b[B" * 5, b"\x1b[1;3A" * 12, b"\x12\x12\x12", b"\x17" * 10])


class Storm:
    def __init__(self, cli, seed, reports):
        self.cli = cli
        self.rng = random.Random(seed)
        self.reports = reports
        self.sent = self.resizes = self.sessions = 0
        self.failures = []

    def session(self, state, seconds):
        env = dict(os.environ, TERM=self.rng.choice(["xterm-256color", "xterm", "screen", "vt100"]),
                   XDG_STATE_HOME=state, LC_ALL="C.UTF-8")
        sanitizer = "log_path=%s/report:abort_on_error=1" % self.reports
        env["ASAN_OPTIONS"] = sanitizer + ":" + env.get("ASAN_OPTIONS", "")
        env["UBSAN_OPTIONS"] = sanitizer + ":print_stacktrace=1:halt_on_error=1"
        pid, fd = pty.fork()
        if pid == 0:
            os.execve(self.cli, [self.cli], env)
        self.sessions += 1
        # The storm begins with the prompt (before it, the terminal is not
        # yet the session's).
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not select.select([fd], [], [], 0.1)[0]:
            pass
        os.set_blocking(fd, False)
        end = time.monotonic() + seconds
        status = None

        # The session turns marked pastes off as it gives the terminal
        # back: after that Ctrl+C and Ctrl+\ of the storm are signals again.
        given_back = [False, b""]
        received = [0]

        def drain(wait):
            ready = select.select([fd], [], [], wait)[0]
            while ready:
                try:
                    data = os.read(fd, 1 << 16)
                    if not data:
                        return False
                    given_back[0] = given_back[0] or b"\x1b[?2004l" in given_back[1] + data
                    given_back[1] = data[-8:]
                    received[0] += len(data)
                except BlockingIOError:
                    return True
                except OSError:
                    return False
                ready = select.select([fd], [], [], 0)[0]
            return True

        def drain_all(quiet):
            # All that the session wrote, before its status is judged: as it
            # ends on a key of the storm, its "marked pastes off" may be
            # still unread when a Ctrl+C or Ctrl+\ sent after the key ends
            # it. With the session gone, up to the end of its output; while
            # it runs, until it has been quiet for `quiet` seconds.
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline:
                before = received[0]
                if not drain(quiet) or (quiet and received[0] == before):
                    return

        def send(data):
            while data:
                try:
                    count = os.write(fd, data)
                    self.sent += count
                    data = data[count:]
                except BlockingIOError:
                    if not drain(0.01):
                        return False
                    if time.monotonic() > end + 30:
                        return False
                except OSError:
                    return False
            return True

        alive = True
        while alive and time.monotonic() < end:
            if self.rng.random() < 0.08:
                rows, columns = self.rng.choice([(24, 80), (1, 1), (2, 1), (3, 2), (5, 20), (12, 40), (2, 200), (60, 7)])
                fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
                self.resizes += 1
            alive = send(chunk(self.rng)) and drain(self.rng.choice([0, 0, 0.005, 0.02]))
            pid_done, status = os.waitpid(pid, os.WNOHANG)
            if pid_done:
                break
        how = self.rng.choice(["ctrl-d", "quit", "close"])
        if not pid_done:
            drain_all(0.1)
            pid_done, status = os.waitpid(pid, os.WNOHANG)
        if not pid_done:
            if how != "close":
                # End an unfinished paste and a search, clear the line, leave.
                send(b"\x1b[201~\x1b[C\x15" + (b"\x04" if how == "ctrl-d" else b":q\r"))
                deadline = time.monotonic() + 15
                while not pid_done and time.monotonic() < deadline:
                    drain(0.05)
                    pid_done, status = os.waitpid(pid, os.WNOHANG)
                if pid_done:
                    drain_all(0)
            os.close(fd)  # the terminal goes away: SIGHUP
            deadline = time.monotonic() + 15
            while not pid_done and time.monotonic() < deadline:
                time.sleep(0.02)
                pid_done, status = os.waitpid(pid, os.WNOHANG)
            if not pid_done:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
                self.failures.append("session %d hung (%s)" % (self.sessions, how))
                return
        else:
            drain_all(0)
            os.close(fd)
        # Ended by the storm: Ctrl+D on an empty line or :q (0), or the
        # terminal closed under it (SIGHUP, or the end of input: 0); after
        # the terminal was given back, by its Ctrl+C or Ctrl+\.
        expected = [signal.SIGHUP] + ([signal.SIGINT, signal.SIGQUIT] if given_back[0] else [])
        if not (os.WIFEXITED(status) and os.WEXITSTATUS(status) == 0) and \
                not (os.WIFSIGNALED(status) and os.WTERMSIG(status) in expected):
            self.failures.append("session %d ended with status %#x (%s)" % (self.sessions, status, how))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("cli")
    parser.add_argument("--seconds", type=float, default=25)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    state = tempfile.mkdtemp(prefix="tallyvox-storm-")
    reports = os.path.join(state, "reports")
    os.mkdir(reports)
    storm = Storm(os.path.abspath(args.cli), args.seed, reports)
    end = time.monotonic() + args.seconds
    try:
        while time.monotonic() < end:
            storm.session(state, min(end - time.monotonic(), storm.rng.uniform(0.5, 4)))
        found = sorted(glob.glob(os.path.join(reports, "report*")))
        for path in found:
            with open(path, errors="replace") as file:
                sys.stdout.write("--- %s\n%s\n" % (os.path.basename(path), file.read()))
        print("seed %d, %.0f s: %d bytes sent, %d resizes, %d sessions, %d sanitizer reports, %d other failures"
              % (args.seed, args.seconds, storm.sent, storm.resizes, storm.sessions, len(found), len(storm.failures)))
        for failure in storm.failures:
            print(failure)
        return 1 if found or storm.failures else 0
    finally:
        shutil.rmtree(state, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
