#!/usr/bin/env python3
"""The command lines of both programs, tallyvox-cli and the window program
tallyvox, read by the one parser they share: each case of the table runs
against each program given, and a mistake gets the same message from both.

The cases answer without a window (help, version, usage errors), so the
window program runs without a display. A case that reads ends in the window
program's "no display" answer (status 1), and in tallyvox-cli's results.
Usage: command_line_test.py PATH_TO_TALLYVOX_CLI [PATH_TO_TALLYVOX]
"""
import os
import subprocess
import sys
import tempfile
import unittest

PROGRAMS = []
TYPES = "i64, i32, i16, i8, u64, u32, u16, u8, f64, f32"

# (arguments, exit status, the first line of standard error after "PROGRAM: ")
MISTAKES = [
    (["--bogus"], 2, "unknown option '--bogus'"),
    (["--bogus=3", "1"], 2, "unknown option '--bogus'"),
    (["-x", "1"], 2, "unknown option '-x'"),
    (["-t"], 2, "option '-t' needs a type"),
    (["--type"], 2, "option '--type' needs a type"),
    (["--ty"], 2, "option '--ty' needs a type"),  # as typed, not as the long name
    (["1", "-t"], 2, "option '-t' needs a type"),
    (["--type", "x8", "1"], 2, f"unknown type 'x8' for '--type' (use one of {TYPES})"),
    (["-t", "q1"], 2, f"unknown type 'q1' for '-t' (use one of {TYPES})"),
    (["-ti128", "1"], 2, f"unknown type 'i128' for '-t' (use one of {TYPES})"),
    (["--ty=u9", "1"], 2, f"unknown type 'u9' for '--ty' (use one of {TYPES})"),
    (["-t", "u8", "-t", "x", "1"], 2, f"unknown type 'x' for '-t' (use one of {TYPES})"),
    (["--help=yes"], 2, "option '--help' takes no value"),
    (["--vers=1"], 2, "option '--version' takes no value"),
]

# (arguments, text that starts standard output) of --help and --version, by
# any spelling; PROGRAM stands for the program's name.
ANSWERS = [
    (["--help"], "Usage: PROGRAM "),
    (["-h"], "Usage: PROGRAM "),
    (["--he"], "Usage: PROGRAM "),
    (["-t", "u8", "--help"], "Usage: PROGRAM "),
    (["--version"], "PROGRAM 1."),
    (["-V"], "PROGRAM 1."),
    (["--vers"], "PROGRAM 1."),
]

# Arguments that read: the type as tallyvox-cli shows it in JSON when the
# arguments are given to it with --json ("" where the line is a word).
READS = [
    (["-t", "u8", "200+100"], "u8"),
    (["-tu8", "200+100"], "u8"),
    (["--type", "U8", "200+100"], "u8"),
    (["--type=u8", "200+100"], "u8"),
    (["--ty=u8", "200+100"], "u8"),
    (["--t", "u8", "200+100"], "u8"),
    (["-t", "i8", "-t", "u8", "200+100"], "u8"),  # the later value counts
    (["200+100", "-t", "u8"], "u8"),
    (["-1+2"], "i32"),
    (["--5"], "i32"),
    (["--", "-t"], "i32"),
]


def run(program, arguments, environment):
    return subprocess.run([program, *arguments], capture_output=True, text=True, env=environment, timeout=30,
                          stdin=subprocess.DEVNULL)


class BothPrograms(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="tallyvox-options-")
        self.addCleanup(folder.cleanup)
        self.environment = dict(os.environ, XDG_RUNTIME_DIR=folder.name, XDG_STATE_HOME=folder.name)
        for variable in ("DISPLAY", "WAYLAND_DISPLAY"):
            self.environment.pop(variable, None)

    def test_a_mistake_gets_the_same_message_and_status_2_from_each(self):
        for program in PROGRAMS:
            name = os.path.basename(program)
            for arguments, status, message in MISTAKES:
                with self.subTest(program=name, arguments=arguments):
                    done = run(program, arguments, self.environment)
                    self.assertEqual(done.returncode, status, done.stderr)
                    self.assertEqual(done.stdout, "")
                    lines = done.stderr.splitlines()
                    self.assertEqual(lines[0], f"{name}: {message}")
                    self.assertTrue(lines[1].startswith(f"Usage: {name} "), done.stderr)
                    self.assertEqual(lines[2:], [f"Try '{name} --help'."])

    def test_help_and_version_answer_by_any_spelling(self):
        for program in PROGRAMS:
            name = os.path.basename(program)
            for arguments, start in ANSWERS:
                with self.subTest(program=name, arguments=arguments):
                    done = run(program, arguments, self.environment)
                    self.assertEqual(done.returncode, 0, done.stderr)
                    self.assertTrue(done.stdout.startswith(start.replace("PROGRAM", name)), done.stdout)
                    self.assertEqual(done.stderr, "")

    def test_every_spelling_of_the_type_reads(self):
        cli = PROGRAMS[0]
        for arguments, type_name in READS:
            with self.subTest(program="tallyvox-cli", arguments=arguments):
                done = run(cli, ["--json", *arguments], self.environment)
                self.assertIn(f'"type": "{type_name}"', done.stdout, done.stderr)
                self.assertEqual(done.stderr, "")
        for window in PROGRAMS[1:]:
            for arguments, _ in READS:
                with self.subTest(program="tallyvox", arguments=arguments):
                    done = run(window, arguments, self.environment)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertTrue(done.stderr.startswith("tallyvox: no display: "), done.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH_TO_TALLYVOX_CLI [PATH_TO_TALLYVOX] [unittest options]")
    while len(sys.argv) > 1 and sys.argv[1] and os.access(sys.argv[1], os.X_OK):
        PROGRAMS.append(sys.argv.pop(1))
    unittest.main(verbosity=2)
