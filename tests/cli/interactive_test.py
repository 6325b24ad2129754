#!/usr/bin/env python3
"""tallyvox-cli at a real pseudo-terminal, read back through a terminal
screen (pyte): the live results, Enter, the shared history on Up, types,
Ctrl+D, a resize, a dumb terminal, and the plain tool's terminal manners.
Resizes and the scrollback are read from a real terminal, tmux.

Usage: interactive_test.py PATH_TO_TALLYVOX_CLI
"""
import fcntl
import json
import os
import re
import pty
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

import pyte

CLI = None
TIMEOUT = 10.0


class Terminal:
    """The program on a pty, and the screen a terminal would show."""

    def __init__(self, args, state, columns=80, rows=24, term="xterm-256color"):
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        env = dict(os.environ, TERM=term, XDG_STATE_HOME=state, LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(CLI, [CLI] + args, env)
        self.resize(columns, rows)

    def resize(self, columns, rows):
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.screen.resize(rows, columns)

    def pump(self, wait=0.05):
        while True:
            ready, _, _ = select.select([self.fd], [], [], wait)
            if not ready:
                return
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return
            if not data:
                return
            self.raw += data
            self.stream.feed(data)

    def text(self):
        return "\n".join(line.rstrip() for line in self.screen.display)

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            self.pump()
            if predicate(self.text()):
                return
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.text()))

    def wait_text(self, needle):
        self.wait_for(lambda text: needle in text, repr(needle))

    def send(self, data):
        os.write(self.fd, data.encode() if isinstance(data, str) else data)

    def finish(self):
        """The exit status, once the program has ended."""
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            self.pump(0.02)
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.pump(0)
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
        os.kill(self.pid, signal.SIGKILL)
        raise AssertionError("the program did not end; screen:\n" + self.text())

    def row_of(self, needle):
        for number, line in enumerate(self.screen.display):
            if needle in line:
                return number
        return None


UP = "\x1b[A"
LEFT = "\x1b[D"
ALT_DOWN = "\x1b[1;3B"
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"


def write_all(terminal, data, seconds):
    """Writes `data` while reading what the program writes back; fails when
    the program takes more than `seconds` to read it all."""
    deadline = time.monotonic() + seconds
    sent = 0
    os.set_blocking(terminal.fd, False)
    try:
        while sent < len(data):
            if time.monotonic() > deadline:
                raise AssertionError("the program read %d of %d bytes in %d s" % (sent, len(data), seconds))
            _, ready, _ = select.select([], [terminal.fd], [], 0.01)
            if ready:
                try:
                    sent += os.write(terminal.fd, data[sent:sent + 65536])
                except BlockingIOError:
                    pass
            terminal.pump(0)
    finally:
        os.set_blocking(terminal.fd, True)


class Tmux:
    """The program in a tmux window of its own (its own server), which
    resizes as a terminal window does and keeps a scrollback."""

    def __init__(self, args, state, columns, rows):
        self.tmux = shutil.which("tmux")
        if not self.tmux:
            raise AssertionError("tmux is needed (Debian package tmux)")
        self.socket = "tallyvox-test-%d" % os.getpid()
        self.run("new-session", "-d", "-x", str(columns), "-y", str(rows), "-e", "XDG_STATE_HOME=" + state,
                 "-e", "LC_ALL=C.UTF-8", "-e", "TERM=screen", " ".join(["exec", CLI] + args))

    def run(self, *args):
        return subprocess.run([self.tmux, "-L", self.socket, "-f", "/dev/null"] + list(args), check=True,
                              capture_output=True, text=True, timeout=TIMEOUT).stdout

    def screen(self):
        return self.run("capture-pane", "-p")

    def everything(self):
        """The scrollback and the screen."""
        return self.run("capture-pane", "-p", "-S", "-")

    def wait_for(self, predicate, what):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            if predicate(self.screen()):
                return
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s; screen:\n%s" % (what, self.screen()))

    def settle(self):
        """Waits until the screen has not changed for a while."""
        last, since = None, time.monotonic()
        while time.monotonic() - since < 0.4:
            now = self.screen()
            if now != last:
                last, since = now, time.monotonic()
            time.sleep(0.05)
        return last

    def close(self):
        subprocess.run([self.tmux, "-L", self.socket, "kill-server"], capture_output=True, timeout=TIMEOUT)


class Interactive(unittest.TestCase):
    def setUp(self):
        self.state = tempfile.mkdtemp(prefix="tallyvox-pty-")
        self.history = os.path.join(self.state, "tallyvox", "history.jsonl")

    def tearDown(self):
        shutil.rmtree(self.state, ignore_errors=True)

    def start(self, *args, **kwargs):
        terminal = Terminal(list(args), self.state, **kwargs)
        terminal.wait_for(lambda text: re.search(r"^[iuf]\d+>", text, re.M), "the prompt")
        return terminal

    def entries(self):
        with open(self.history, encoding="utf-8") as file:
            return [json.loads(line) for line in file]

    def test_results_follow_every_key_and_enter_keeps_the_line(self):
        terminal = self.start()
        self.assertIn("i32>", terminal.text())
        # The Int text of each prefix of 0x7f+1, or the error.
        expected = ["Int: 0", "Equation Error at:", "Int: 7", "Int: 127", "Equation Error at:", "Int: 128"]
        typed = ""
        for key, shows in zip("0x7f+1", expected):
            typed += key
            terminal.send(key)
            terminal.wait_for(lambda text: ("i32> " + typed) in text and shows in text, "%s after %r" % (shows, typed))
        for row in ["Hex: 0x80", "Float: 128.000000", "uInt: +128",
                    "Binary: 0b00000000000000000000000010000000"]:
            self.assertIn(row, terminal.text())
        # Every redraw is one write: the live rows are under the prompt's row.
        prompt_row = terminal.row_of("i32> 0x7f+1")
        self.assertEqual(terminal.row_of("Hex: 0x80"), prompt_row + 1)

        terminal.send("\r")
        terminal.wait_for(lambda text: text.count("i32>") == 2, "a fresh prompt")
        self.assertEqual(terminal.row_of("Binary: 0b0000"), prompt_row + 5)  # the answer stays in the scrollback
        [entry] = self.entries()
        self.assertEqual((entry["line"], entry["type"], entry["int"], entry["hex"]), ("0x7f+1", "i32", "128", "0x80"))
        self.assertEqual(os.stat(self.history).st_mode & 0o777, 0o600)

        terminal.send(UP)
        terminal.wait_for(lambda text: text.count("i32> 0x7f+1") == 2, "the line recalled by Up")
        terminal.send("\x15\x04")  # Ctrl+U, then Ctrl+D on the empty line
        self.assertEqual(terminal.finish(), 0)

    def test_type_command_and_type_keys(self):
        terminal = self.start()
        terminal.send(":t u8\r")
        terminal.wait_text("u8>")
        terminal.send("200+100")
        terminal.wait_text("Int: 44")
        self.assertIn("uInt: +44", terminal.text())
        terminal.send(ALT_DOWN)  # u8 is followed by f64 in the type order
        terminal.wait_text("f64> 200+100")
        terminal.wait_text("Float: 300.000000")
        terminal.send("\x03")  # Ctrl+C clears the line and stays
        terminal.wait_for(lambda text: "f64> 200+100" not in text, "the cleared line")
        terminal.send(":type F32\r")
        terminal.wait_text("f32>")
        terminal.send(":q\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertFalse(os.path.exists(self.history) and self.entries())  # commands are not kept

    def test_views_and_group_commands(self):
        terminal = self.start()
        terminal.send(":views char,oct\r")
        terminal.send("65")
        terminal.wait_text("Char: 'A'")
        self.assertEqual(terminal.row_of("Oct: 0101"), terminal.row_of("Binary: 0b") + 1)
        self.assertEqual(terminal.row_of("Char: 'A'"), terminal.row_of("Oct: 0101") + 1)
        terminal.send("\r")
        terminal.wait_for(lambda text: text.count("Char: 'A'") == 1 and text.count("i32>") == 3, "the answer")
        terminal.send(":group\r")
        terminal.wait_text("Digits grouped")
        terminal.send("1234567")
        terminal.wait_text("Int: 1 234 567")
        self.assertIn("Hex: 0x12 d687", terminal.text())
        terminal.send("\x15:views\r")
        terminal.wait_text("The views after the five: oct,char; the views are oct, char,")
        terminal.send(":views bits\r")
        terminal.wait_text("Unknown view 'bits'; the views are")
        terminal.send(":views none\r:group\r")
        terminal.wait_text("Digits not grouped")
        terminal.send("66")
        terminal.wait_text("Int: 66")
        self.assertNotIn("Char: 'B'", terminal.text())
        terminal.send("\x15:q\r")
        self.assertEqual(terminal.finish(), 0)

    def test_editing_keys(self):
        terminal = self.start()
        terminal.send("12+3")
        terminal.wait_text("Int: 15")
        terminal.send("\x1b[H4")  # Home
        terminal.wait_text("Int: 415")
        terminal.send("\x05\x1b[D\x0b")  # Ctrl+E, Left, Ctrl+K: "412+"
        terminal.wait_text("Equation Error at: +")
        terminal.send("\x01\x1b[C\x1b[C\x1b[3~")  # Ctrl+A, Right twice, Delete: "41+"
        terminal.send("\x1b[F5")  # End
        terminal.wait_text("Int: 46")
        terminal.send("\x01\x04")  # Ctrl+A, Ctrl+D deletes the 4
        terminal.wait_text("Int: 6")
        terminal.send("\x15")  # Ctrl+U
        terminal.wait_for(lambda text: "Int:" not in text, "the empty line")
        terminal.send("12+34\x7f")  # Backspace as DEL, then as Ctrl+H
        terminal.wait_text("Int: 15")
        terminal.send("\x08")
        terminal.wait_text("Equation Error at: +")
        terminal.send("\x1b[1;3A")  # Alt+Up in xterm's form and as ESC and Up
        terminal.wait_text("i64> 12+")
        terminal.send("\x1b\x1b[A")
        terminal.wait_text("f32> 12+")
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)
        self.assertNotIn("^D", terminal.text())

    def test_up_restores_the_type_and_sees_what_another_program_kept(self):
        first = self.start("-t", "u8")
        first.send("200+100\r")
        first.wait_for(lambda text: text.count("u8>") == 2, "a fresh prompt")
        first.send("\x04")
        self.assertEqual(first.finish(), 0)

        terminal = self.start("-t", "i64")
        # Another program keeps a line meanwhile, through the same store.
        other = subprocess.run([CLI, "-i", "-t", "u16"], input=b"5*5\n", capture_output=True,
                               env=dict(os.environ, TERM="dumb", XDG_STATE_HOME=self.state), timeout=TIMEOUT)
        self.assertEqual(other.returncode, 0, other.stderr)
        terminal.send(UP)
        terminal.wait_text("u16> 5*5")
        terminal.wait_text("Int: 25")
        terminal.send(UP)
        terminal.wait_text("u8> 200+100")
        terminal.wait_text("Int: 44")
        terminal.send("\x1b[B\x1b[B")  # Down twice: back to the empty draft in i64
        terminal.wait_for(lambda text: text.rstrip().endswith("i64>"), "the draft")
        terminal.send("\x12")  # Ctrl+R finds a line; the type stays
        terminal.send("5*")
        terminal.wait_text("5*5")
        terminal.send("\r")
        terminal.wait_for(lambda text: text.rstrip().endswith("i64>"), "a fresh prompt")
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual([(e["line"], e["type"]) for e in self.entries()],
                         [("200+100", "u8"), ("5*5", "u16"), ("5*5", "i64")])

    def test_an_edited_recalled_line_is_the_draft_again(self):
        terminal = self.start("-t", "u8")
        for count, line in enumerate(["10+1", "20+2"], start=2):
            terminal.send(line + "\r")
            terminal.wait_for(lambda text: text.count("u8>") == count, "a fresh prompt")
        terminal.send(UP + UP)
        terminal.wait_for(lambda text: text.count("u8> 10+1") == 2, "the older entry")
        terminal.send("0")
        terminal.wait_text("Int: 20")
        # Up starts again from the newest entry, and Down brings the edit back.
        terminal.send(UP)
        terminal.wait_for(lambda text: text.count("u8> 20+2") == 2, "the newest entry")
        terminal.send("\x1b[B")
        terminal.wait_for(lambda text: text.count("u8> 10+10") == 1 and "Int: 20" in text, "the edited line")
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_a_resize_redraws_and_wraps_without_cutting_a_number(self):
        terminal = self.start("-t", "i64")
        terminal.send("-1")
        ones = "0b" + "1" * 64
        terminal.wait_text("Binary: " + ones)
        terminal.resize(70, 24)
        os.kill(terminal.pid, signal.SIGWINCH)
        terminal.send(" ")  # the next key redraws at the new width
        terminal.wait_for(lambda text: "\n  " + ones in text, "the binary text on a row of its own")
        lines = terminal.text().split("\n")
        self.assertIn("Binary:", [line.strip() for line in lines])
        self.assertEqual(sum("i64> -1" in line for line in lines), 1)
        self.assertEqual(sum("Hex: 0xffffffffffffffff" in line for line in lines), 1)
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_a_dumb_terminal_answers_on_enter(self):
        terminal = self.start(term="dumb")
        terminal.send("0x7f")
        time.sleep(0.3)
        terminal.pump()
        self.assertNotIn("Int:", terminal.text())
        terminal.send("+1\r")
        terminal.wait_text("Int: 128")
        terminal.send(":help\r")  # it says what works here
        terminal.wait_text("TERM=dumb the terminal edits the line itself")
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)
        self.assertNotIn(b"\x1b", terminal.raw)
        self.assertEqual(self.entries()[0]["line"], "0x7f+1")
        # --no-history: Up still recalls the file, nothing new is written.
        terminal = self.start("--no-history", term="dumb")
        terminal.send("9*9\r")
        terminal.wait_text("Int: 81")
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual([e["line"] for e in self.entries()], ["0x7f+1"])

    def test_a_pasted_block_of_lines_keeps_every_line(self):
        terminal = self.start()
        terminal.send("1+1\r2+2\r3+3\r")
        terminal.wait_for(lambda text: text.count("i32>") == 4, "three answers and a fresh prompt")
        for answer in ["Int: 2", "Int: 4", "Int: 6"]:
            self.assertIn(answer, terminal.text())
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)
        self.assertEqual([e["line"] for e in self.entries()], ["1+1", "2+2", "3+3"])

    def test_the_limit_counts_characters(self):
        terminal = self.start()
        terminal.send("\u00e9" * 500)  # 1000 bytes, 500 characters: not refused as too long
        terminal.wait_for(lambda text: "Equation Error at:\n  \u00e9" in text, "a syntax error, not a refusal")
        self.assertNotIn("too long", terminal.text())
        terminal.send(b"\xff")  # a byte that is not UTF-8 is one character more
        terminal.wait_text("Equation too long: 501 characters")
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_bytes_that_are_not_utf8_stay_on_their_place(self):
        terminal = self.start()
        terminal.send(b"1+\xff\xfe2")
        terminal.wait_text("Equation Error at:")
        self.assertIn("i32> 1+", terminal.text())
        self.assertEqual(terminal.row_of("Equation Error at:"), terminal.row_of("i32> 1+") + 1)
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_keys_the_session_does_not_offer_do_nothing(self):
        terminal = self.start()
        # libedit's own command line (Alt+X) crashed on a lone quote.
        terminal.send("\x1bx")
        terminal.send('"')
        terminal.wait_text('i32> "')
        terminal.send("\r")
        terminal.wait_for(lambda text: text.count("i32>") == 2, "a fresh prompt")
        for key in ["\x14",           # Ctrl+T: transpose
                    "\x1bb",          # Alt+B: a word back
                    "\x1b[1;5D",      # Ctrl+Left
                    "\x1b",           # Escape alone
                    "\x1b\x7f"]:      # Alt+Backspace
            terminal.send("\x15" + "12" + key)
            time.sleep(0.1)
            terminal.send("3")
            terminal.wait_for(lambda text: "i32> 123\n" in text + "\n" and "Int: 123" in text, repr(key))
        terminal.send("\x15" + "6*7\r")
        terminal.wait_text("Int: 42")
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_ctrl_c_between_two_lines_is_a_key(self):
        terminal = self.start()
        signals_on = False
        for number in range(30):
            start = len(terminal.raw)
            terminal.send("%d+1\r" % number)
            # Watch the terminal's modes until the answer and the next
            # prompt are there; Ctrl+C at once if they let it be a signal.
            deadline = time.monotonic() + TIMEOUT
            while time.monotonic() < deadline and not signals_on:
                signals_on = bool(termios.tcgetattr(terminal.fd)[3] & termios.ISIG)
                terminal.pump(0)
                if re.search(rb"Binary: .*i32> ", terminal.raw[start:], re.S):
                    break
            if signals_on:
                terminal.send("\x03\x1c")
                break
        terminal.send("\x03\x1c")  # Ctrl+C, Ctrl+\ on a fresh line
        terminal.send("7*6\r")
        terminal.wait_text("Int: 42")
        self.assertFalse(signals_on, "the terminal allowed signals while the session ran")
        terminal.send("\x04")
        deadline = time.monotonic() + TIMEOUT
        while not os.waitpid(terminal.pid, os.WNOHANG)[0] and time.monotonic() < deadline:
            terminal.pump(0.02)
        # The terminal goes back in the modes it came in.
        modes = termios.tcgetattr(terminal.fd)[3]
        self.assertEqual(modes & (termios.ISIG | termios.ICANON | termios.ECHO),
                         termios.ISIG | termios.ICANON | termios.ECHO)
        os.close(terminal.fd)

    def test_a_long_paste_into_the_middle_of_a_line_is_refused_whole(self):
        terminal = self.start()
        terminal.send("1+2" + LEFT)
        terminal.wait_text("Int: 3")
        terminal.send(PASTE_START + b"0*" + PASTE_END)  # one that fits goes in at the cursor
        terminal.wait_text("i32> 1+0*2")
        terminal.wait_text("Int: 1")
        million = b"1" * (1 << 20)
        # Marked as a paste, then as keys from a terminal that does not mark
        # pastes: either way the line does not grow past the limit and the
        # refusal counts what would have been.
        for data, line in [(PASTE_START + million + PASTE_END, "i32> 1+0*2"), (million, "i32> 1+0*" + "1" * 495)]:
            write_all(terminal, data, 60)
            terminal.wait_text("Equation too long: %d characters" % (5 + len(million)))
            self.assertIn(line, terminal.text().replace("\n", ""))
        terminal.send("\x15" + "6*7\r")
        terminal.wait_text("Int: 42")
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_a_recalled_entry_moves_nothing_on_the_screen(self):
        os.makedirs(os.path.dirname(self.history))
        results = {"hex": "0x3", "int": "3", "float": "3.000000", "uint": "+3", "binary": "0b11"}
        with open(self.history, "w", encoding="utf-8") as file:
            for line in ["1+\n2", "1+\u009b2J\u009d0;title\u0007\u202e"]:
                file.write(json.dumps(dict(time=1, type="i32", line=line, **results)) + "\n")
        terminal = self.start()
        before = len(terminal.raw)
        terminal.send(UP)
        escapes = "<U+009B>2J<U+009D>0;title^G<U+202E>"
        terminal.wait_text("i32> 1+" + escapes)
        terminal.wait_text("Equation Error at: +" + escapes)
        self.assertEqual(terminal.screen.title, "")
        for raw in [b"\xc2\x9b", b"\xc2\x9d", b"\xe2\x80\xae", b"\x07"]:
            self.assertNotIn(raw, terminal.raw[before:])
        terminal.send(UP)  # a line break is white space, shown as a space
        terminal.wait_text("i32> 1+ 2")
        terminal.wait_text("Int: 3")
        terminal.send("\x15\x12title")  # what a search finds shows the same
        terminal.wait_for(lambda text: "i32> 1+" + escapes + "\nbck:title" in text, "the entry found")
        terminal.send("\r")
        terminal.wait_for(lambda text: text.rstrip().endswith("i32>"), "a fresh prompt")
        terminal.send("1+\u009b2J\u202e")  # typed, the same
        terminal.wait_text("i32> 1+<U+009B>2J<U+202E>")
        terminal.wait_text("Equation Error at: +<U+009B>2J<U+202E>")
        for raw in [b"\xc2\x9b", b"\xc2\x9d", b"\xe2\x80\xae", b"\x07"]:
            self.assertNotIn(raw, terminal.raw[before:])
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_a_paste_is_text_never_keys(self):
        terminal = self.start("-t", "u8")
        terminal.send("200+100\r")
        terminal.wait_for(lambda text: text.count("u8>") == 2, "a fresh prompt")
        terminal.send(":t i64\r")
        terminal.wait_text("i64>")
        self.assertIn(b"\x1b[?2004h", terminal.raw)
        terminal.send(PASTE_START + b"1+\x01\x07\x1b[A2" + PASTE_END)
        terminal.wait_text("i64> 1+^A^G^[[A2")
        terminal.wait_text("Equation Error at: +^A^G^[[A2")
        self.assertNotIn("u8> 200+100\n", terminal.text().split("i64>", 1)[1])
        # Line breaks become spaces, and nothing runs before Enter.
        terminal.send("\x15")
        terminal.send(PASTE_START + b"1+\r\n2\n" + PASTE_END)
        terminal.wait_text("Int: 3")
        self.assertIn("i64> 1+ 2\n", terminal.text())
        self.assertEqual(terminal.text().count("i64>"), 1)
        terminal.send("\x15:q\r")
        self.assertEqual(terminal.finish(), 0)
        self.assertTrue(terminal.raw.endswith(b"\x1b[?2004l"), terminal.raw[-40:])
        self.assertEqual([e["line"] for e in self.entries()], ["200+100"])

    def test_resizes_redraw_one_prompt_and_the_results_that_fit(self):
        tmux = Tmux(["-t", "i64"], self.state, 80, 24)
        try:
            tmux.wait_for(lambda screen: "i64>" in screen, "the prompt")
            tmux.run("send-keys", "-l", "--", "-1")
            tmux.wait_for(lambda screen: "Binary: 0b1111" in screen, "the results")
            labels = ["Hex:", "Int:", "Float:", "uInt:", "Binary:"]
            for columns, rows in [(40, 12), (30, 12), (20, 5), (80, 24)]:
                tmux.run("resize-window", "-x", str(columns), "-y", str(rows))
                screen = tmux.settle().split("\n")
                shown = [row for row in screen if row.strip()]
                self.assertEqual(sum("i64>" in row for row in screen), 1, "\n".join(screen))
                self.assertEqual(screen[0], "i64> -1", "\n".join(screen))
                # As many results as fit, each once, in order; nothing else.
                starts = [row.split()[0] for row in shown[1:] if not row.startswith(" ")]
                self.assertEqual(starts, labels[:len(starts)], "\n".join(screen))
                self.assertLessEqual(len(shown), rows)
                if rows >= 12:
                    self.assertEqual(starts, labels, "\n".join(screen))
            self.assertEqual(tmux.screen().count("1" * 64), 1)
        finally:
            tmux.close()

    def test_a_result_taller_than_the_screen_leaves_nothing_behind(self):
        tmux = Tmux(["-t", "f64"], self.state, 40, 12)
        try:
            tmux.wait_for(lambda screen: "f64>" in screen, "the prompt")
            typed = ""
            for key in "-1e300/3":
                typed += key
                tmux.run("send-keys", "-l", "--", key)
                tmux.wait_for(lambda screen: "f64> " + typed in screen, repr(typed))
            tmux.wait_for(lambda screen: "Float: -3.3333333333333335e+299" in screen, "the exponent form")
            tmux.settle()
            everything = tmux.everything()
            self.assertEqual(everything.count("f64>"), 1, everything)
            self.assertEqual(everything.count("Hex:"), 1, everything)
            tmux.run("send-keys", "Enter")
            tmux.wait_for(lambda screen: screen.rstrip().endswith("f64>"), "a fresh prompt")
            # The scrollback has the whole text.
            joined = "".join(row.strip() for row in tmux.everything().split("\n"))
            self.assertIn("Float:" + "%f" % (-1e300 / 3), joined)  # Python prints a double's exact digits
            self.assertEqual(joined.count("f64>"), 2)
        finally:
            tmux.close()


    def test_tab_completes_a_name_and_shows_the_candidates_when_several_fit(self):
        terminal = self.start("-t", "i64")
        # (typed, Tab completes it to, the candidates shown under the line)
        cases = [
            ("popc", "popcount", []),
            ("__builtin_popcountl", "__builtin_popcountl", ["__builtin_popcountl", "__builtin_popcountll"]),
            ("M_PI", "M_PI", ["M_PI", "M_PI_2", "M_PI_4"]),
            ("UINT6", "UINT64_MAX", []),
            ("stdc_b", "stdc_bit_width", []),
            ("1+sqrtf(2)*cb", "1+sqrtf(2)*cbrt", ["cbrt", "cbrtf"]),
        ]
        for typed, completed, candidates in cases:
            with self.subTest(typed=typed):
                terminal.send("\x15" + typed)
                terminal.wait_text("i64> " + typed)
                terminal.send("\t")
                terminal.wait_for(lambda text: re.search("^i64> %s$" % re.escape(completed), text, re.M)
                                  and all(c in text for c in candidates), "%r completed" % typed)
                below = terminal.text().split("i64> " + completed, 1)[1]
                if candidates:
                    listed = below.split()
                    self.assertEqual(sorted(listed[:len(candidates)]), sorted(candidates), below)
                    self.assertNotIn("Equation Error", below)
                    # The next key takes them away again.
                    terminal.send("(")
                    terminal.wait_text("i64> %s(" % completed)
                    terminal.wait_for(lambda text: candidates[-1] not in text.split("i64> " + completed)[1],
                                      "the candidates gone")
                else:
                    for c in candidates:
                        self.assertNotIn(c, below)
        # A unique name goes on evaluating as typed: popcount(-1) is 64 in i64.
        terminal.send("\x15popc\t(-1)")
        terminal.wait_text("Int: 64")
        # Nothing fits, a number, or nothing typed: the line stays as it is.
        for typed in ["zzz", "0x1", "1+"]:
            terminal.send("\x15" + typed + "\t1")
            terminal.wait_text("i64> %s1\n" % typed)
        # Many candidates show as many rows as the screen has, and how many
        # more: all of them on this screen, some on a small one.
        terminal.send("\x15s\t")
        terminal.wait_text("sizeof")
        every = set(re.findall(r"\bs\w*", terminal.text().split("i64> s", 1)[1]))
        self.assertTrue({"sqrt", "sqrtf", "sizeof", "stdc_bit_width", "sinhf"} <= every, every)
        small = Terminal([], self.state, columns=40, rows=5)
        small.wait_for(lambda text: "i32>" in text, "the prompt")
        small.send("s\t")
        small.wait_text(" more: type more of the name)")
        rows = small.text().split("\n")[1:]
        more = int(re.search(r"\((\d+) more", rows[-1]).group(1))
        starting = re.findall(r"\bs\w*", " ".join(rows[:-1]))
        self.assertTrue(set(starting) < every, rows)
        self.assertEqual(len(starting) + more, len(every), rows)
        self.assertLessEqual(max(len(line.rstrip()) for line in small.screen.display), 40)
        small.send("\x15\x04")
        self.assertEqual(small.finish(), 0)
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_a_refused_line_says_why_and_ans_is_the_sessions_last_answer(self):
        terminal = self.start()
        for typed, reason in [
            ("sqr(2)", "Reason: unknown name 'sqr'; did you mean sqrt"),
            ("sqrt(2)", "Reason: sqrt is a float function: it has no value in the integer type i32"),
            ("ans+1", "Reason: no answer yet"),
        ]:
            with self.subTest(typed=typed):
                terminal.send("\x15" + typed)
                terminal.wait_text(reason)
                # Under the error and where it stopped.
                self.assertEqual(terminal.row_of("Reason: "), terminal.row_of("Equation Error at:") + 1)
        # Enter prints the reason into the scrollback too, and keeps nothing.
        terminal.send("\r")
        terminal.wait_for(lambda text: text.count("i32>") == 2, "a fresh prompt")
        self.assertIn("Reason: no answer yet", terminal.text())
        self.assertFalse(os.path.exists(self.history) and self.entries())
        # The session's own answers: 6*7, then ans+1 is 43, and ans*2 twice
        # doubles twice, also when the history keeps no repeated line.
        for typed, value in [("6*7", "42"), ("ans+1", "43"), ("ans*2", "86"), ("ans*2", "172"), ("ans2+1", "87")]:
            terminal.send(typed)
            terminal.wait_for(lambda text: ("i32> " + typed) in text
                              and ("Int: " + value + "\n") in text.split("i32> " + typed)[-1],
                              "%s giving %s" % (typed, value))
            terminal.send("\r")
            terminal.wait_for(lambda text: text.rstrip().endswith("i32>"), "a fresh prompt")
        self.assertEqual([e["line"] for e in self.entries()], ["6*7", "ans+1", "ans*2", "ans2+1"])
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_notes_show_under_the_results_one_row_each_and_whole_after_enter(self):
        terminal = self.start()
        # Two notes (octal, then undefined), one row each under the five.
        line = "0755+2147483647"
        terminal.send(line)
        terminal.wait_for(lambda text: text.count("Note: ") == 2, "two notes")
        binary = terminal.row_of("Binary: ")
        rows = terminal.text().split("\n")
        self.assertTrue(rows[binary + 1].startswith("Note: "), terminal.text())
        self.assertTrue(rows[binary + 2].startswith("Note: "), terminal.text())
        self.assertEqual(rows[binary + 3].strip(), "", terminal.text())
        # The note of the overflow goes with the key that ends it, and comes back.
        terminal.send("\x7f")
        terminal.wait_for(lambda text: text.count("Note: ") == 1 and "i32> 0755+214748364\n" in text, "one note")
        terminal.send("7")
        terminal.wait_for(lambda text: text.count("Note: ") == 2, "two notes again")
        # Narrower than a note: each note stays one row, cut with an ellipsis.
        notes = subprocess.run([CLI, "--notes", line], capture_output=True, text=True, timeout=TIMEOUT).stdout
        texts = [row for row in notes.split("\n") if row.startswith("Note: ")]
        self.assertEqual(len(texts), 2, notes)
        width = min(len(text) for text in texts) - 5
        terminal.resize(width, 24)
        os.kill(terminal.pid, signal.SIGWINCH)
        terminal.send(" ")  # the next key redraws at the new width
        terminal.wait_for(lambda text: sum(row.endswith("\u2026") for row in text.split("\n")) == 2, "cut notes")
        rows = terminal.text().split("\n")
        cut = [number for number, row in enumerate(rows) if row.startswith("Note: ")]
        self.assertEqual(len(cut), 2, terminal.text())
        self.assertEqual(cut[1], cut[0] + 1, terminal.text())
        for number, text in zip(cut, texts):
            self.assertEqual(rows[number], text[:width - 1] + "\u2026")
        self.assertEqual(sum("i32> " in row for row in rows), 1, terminal.text())
        # Enter prints them whole into the scrollback, wrapped at spaces.
        terminal.send("\r")
        terminal.wait_for(lambda text: text.rstrip().endswith("i32>"), "a fresh prompt")
        joined = " ".join(row.strip() for row in terminal.text().split("\n"))
        for text in texts:
            self.assertIn(text, joined)
        # :notes hides them, and shows them again.
        terminal.send(":notes\r")
        terminal.wait_text("Notes hidden")
        terminal.send("2147483647+1")
        terminal.wait_text("Binary: 0b1000")
        self.assertEqual(terminal.text().split("i32> 2147483647+1")[-1].count("Note: "), 0)
        terminal.send("\x15:notes\r")
        terminal.wait_text("Notes shown")
        terminal.send("2147483647+1")
        terminal.wait_for(lambda text: "Note: " in text.split("i32> 2147483647+1")[-1], "the note again")
        terminal.send("\x15\x04")
        self.assertEqual(terminal.finish(), 0)

    def test_help_lists_the_names_from_the_table(self):
        terminal = self.start(columns=100, rows=400)
        terminal.send(":help\r")
        terminal.wait_text("Ctrl+D")
        text = terminal.text()
        for entry in ["Bit functions (integer types):", "popcount(x), stdc_count_ones(x): the number of 1 bits",
                      "sqrt(x), sqrtf(x): the square root", "ans2 ... ans9: the older answers", "INT_MAX: int",
                      "correctly rounded", "Tab"]:
            self.assertIn(entry, text)
        self.assertLessEqual(max(len(line.rstrip()) for line in terminal.screen.display), 99)
        terminal.send("\x04")
        self.assertEqual(terminal.finish(), 0)


class PlainTool(unittest.TestCase):
    """Without the interactive session: unchanged output, terminal manners."""

    def test_pipes_and_arguments_are_unchanged(self):
        piped = subprocess.run([CLI], input=b"0x7f+1\n1+\n", capture_output=True, timeout=TIMEOUT)
        self.assertEqual(piped.stdout, b"Hex: 0x80\nInt: 128\nFloat: 128.000000\nuInt: +128\n"
                                       b"Binary: 0b00000000000000000000000010000000\n")
        self.assertEqual(piped.stderr, b"Equation Error at: +\n")
        self.assertEqual(piped.returncode, 1)
        raw = subprocess.run([CLI, "1+\x1b[A"], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(raw.stderr, b"Equation Error at: +\x1b[A\n")  # bytes unchanged into a pipe
        raw = subprocess.run([CLI, "1+\u009b2J\u202e"], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(raw.stderr, "Equation Error at: +\u009b2J\u202e\n".encode())

    def test_a_terminal_sees_control_bytes_visibly(self):
        state = tempfile.mkdtemp(prefix="tallyvox-pty-")
        try:
            terminal = Terminal(["1+\x1b[A"], state)
            self.assertEqual(terminal.finish(), 1)
            self.assertIn("Equation Error at: +^[[A", terminal.text())
            self.assertNotIn(b"\x1b[A", terminal.raw)
            terminal = Terminal(["1+\u009b2J\u009d0;title\u0007\u202e"], state)
            self.assertEqual(terminal.finish(), 1)
            self.assertIn("Equation Error at: +<U+009B>2J<U+009D>0;title^G<U+202E>", terminal.text())
            for raw in [b"\xc2\x9b", b"\xc2\x9d", b"\xe2\x80\xae"]:
                self.assertNotIn(raw, terminal.raw)
            # A partial line, then Ctrl+D twice, as cat: answered, and the end.
            terminal = Terminal(["--json"], state)
            time.sleep(0.3)
            terminal.send("1+1")
            time.sleep(0.2)
            terminal.send("\x04")
            time.sleep(0.2)
            terminal.send("\x04")
            self.assertEqual(terminal.finish(), 0)
            self.assertIn('"int": "2"', terminal.text())
        finally:
            shutil.rmtree(state, ignore_errors=True)

    def test_messages(self):
        with open("/dev/full", "wb") as device:
            full = subprocess.run([CLI, "1"], stdout=device, stderr=subprocess.PIPE, timeout=TIMEOUT)
        self.assertEqual((full.returncode, full.stderr),
                         (1, b"tallyvox-cli: write error: No space left on device\n"))
        short = subprocess.run([CLI, "-t"], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(short.returncode, 2)
        self.assertIn(b"option '-t'", short.stderr)
        unknown = subprocess.run([CLI, "--type", "i128", "1"], capture_output=True, timeout=TIMEOUT)
        self.assertEqual(unknown.returncode, 2)
        self.assertIn(b"i64, i32, i16, i8, u64, u32, u16, u8, f64, f32", unknown.stderr)
        self.assertTrue(unknown.stderr.endswith(b"Try 'tallyvox-cli --help'.\n"), unknown.stderr)
        upper = subprocess.run([CLI, "-t", "F64", "1/4"], capture_output=True, timeout=TIMEOUT)
        self.assertIn(b"Float: 0.250000\n", upper.stdout)


if __name__ == "__main__":
    CLI = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
