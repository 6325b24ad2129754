#!/usr/bin/env python3
"""The window program's command line, as a user types it.

A start without a display is run as a plain process: its output and exit
status (help, version and usage errors are tests/cli/command_line_test.py's,
run against both programs). A start with a line
and a type opens the real window, whose fields are read back through AT-SPI.
Usage: CommandLineTest.py path/to/tallyvox [unittest options]
"""

import os
import subprocess
import sys
import tempfile
import unittest

from CalculatorAtspi import (VIEWS_OF_128, Atspi, CalculatorSession, has_state, key, text_of, wait_until, walk,
                             xdotool)


class CommandLineAnswers(unittest.TestCase):
    def test_without_a_display_it_says_so_and_exits_with_status_1(self):
        # No display named, and no Wayland compositor at the default place;
        # a --display option or either variable is a display to try.
        with tempfile.TemporaryDirectory(prefix="tallyvox-runtime-") as runtime:
            environment = dict(os.environ, XDG_RUNTIME_DIR=runtime)
            for variable in ("DISPLAY", "WAYLAND_DISPLAY"):
                environment.pop(variable, None)
            for arguments in ([], ["-t", "u8", "200+100"]):
                with self.subTest(arguments=arguments):
                    done = subprocess.run([PROGRAM, *arguments], capture_output=True, text=True, env=environment,
                                          timeout=30)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertEqual(done.stdout, "")
                    self.assertTrue(done.stderr.startswith("tallyvox: no display: "), done.stderr)
                    self.assertIn("DISPLAY", done.stderr)
                    self.assertIn("tallyvox-cli", done.stderr)
                    self.assertEqual(done.stderr.count("\n"), 1, "one line, without the toolkit's own message")
        help_text = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, check=True).stdout
        self.assertIn("1 when there is no display", help_text)

    def test_version_is_the_command_line_tools(self):
        cli = os.path.join(os.path.dirname(os.path.dirname(PROGRAM)), "cli", "tallyvox-cli")
        window = subprocess.run([PROGRAM, "--version"], capture_output=True, text=True, check=True).stdout
        tool = subprocess.run([cli, "--version"], capture_output=True, text=True, check=True).stdout
        self.assertEqual(window.split()[1], tool.split()[1])


class StartsWithLineAndType(CalculatorSession):
    def arguments(self):
        return ["-t", "U8", "--", "-56+100"]

    def test_window_shows_the_line_evaluated_in_the_type(self):
        equation = self.find_one("text", "Equation")
        self.assertEqual(text_of(equation), "-56+100")
        self.assertEqual(self.selected_item("Primitive type kind"), "uInt")
        self.assertEqual(self.selected_item("Primitive type width"), "8-bit")
        # 44 in unsigned 8 bits, as C's (unsigned char)(-56+100) prints.
        expected = {"Hex": "0x2c", "Int": "44", "Float": "44.000000", "Unsigned int": "+44", "Binary": "0b00101100"}
        self.assertTrue(wait_until(lambda: self.field_texts() == expected), self.field_texts())

    def test_undo_brings_back_the_line_given_not_the_one_replaced(self):
        # The line given is where the window starts: typing after it and
        # undoing gives it back, in its type (not the "0" it replaced).
        equation = self.find_one("text", "Equation")
        self.click(equation)
        self.assertTrue(wait_until(lambda: has_state(equation, Atspi.StateType.FOCUSED)), "no focus after a click")
        key("End")
        xdotool("type", "--delay", "50", "0")
        self.assertTrue(wait_until(lambda: text_of(equation) == "-56+1000"), text_of(equation))
        key("ctrl+z")
        self.assertTrue(wait_until(lambda: text_of(equation) == "-56+100"), text_of(equation))
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "44"), self.field_texts())
        self.assertEqual(self.selected_item("Primitive type kind"), "uInt")


class StartsWithARefusedLine(CalculatorSession):
    def arguments(self):
        return ["--", "sqr(2)"]

    def test_window_shows_the_reason_in_the_row_of_the_fields(self):
        reason = self.find_one("label", "Reason")
        self.assertTrue(wait_until(lambda: text_of(reason) == "unknown name 'sqr'; did you mean sqrt?"),
                        text_of(reason))
        self.assertTrue(has_state(reason, Atspi.StateType.SHOWING))
        # As tall as the row of the Float and uInt fields: laid out before
        # the window was first shown, it still has the row's height, and
        # the Binary field stays where a value puts it.
        binary = self.find_one("label", "Binary")
        shown = reason.get_extents(Atspi.CoordType.WINDOW)
        at = binary.get_extents(Atspi.CoordType.WINDOW)
        self.assertGreaterEqual(shown.height, self.find_one("label", "Int").get_extents(Atspi.CoordType.WINDOW).height)
        equation = self.find_one("text", "Equation")
        self.click(equation)
        self.assertTrue(wait_until(lambda: has_state(equation, Atspi.StateType.FOCUSED)), "no focus after a click")
        key("ctrl+a")
        xdotool("type", "--delay", "50", "1+1")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "2"), self.field_texts())
        self.assertTrue(wait_until(lambda: not has_state(reason, Atspi.StateType.SHOWING)))
        self.assertEqual(binary.get_extents(Atspi.CoordType.WINDOW).y, at.y)
        self.assertGreaterEqual(self.find_one("label", "Float").get_extents(Atspi.CoordType.WINDOW).y, shown.y)


class StartsWithBothPanelsAndAFloatType(CalculatorSession):
    """Both panels remembered as shown, and a float type and a line on the command line: the bit panel grows
    for the float's anatomy before the window is first shown, and the window is laid out at its new height
    (GTK complains on standard error, which fails the test, when the panel's scrolled lines get less)."""

    def environment(self):
        folder = tempfile.TemporaryDirectory(prefix="tallyvox-panels-")
        self.addCleanup(folder.cleanup)
        config = os.path.join(folder.name, "config")
        os.makedirs(os.path.join(config, "tallyvox"))
        with open(os.path.join(config, "tallyvox", "tallyvox.conf"), "w") as file:
            file.write("[View]\nBits=1\nHistory=1\n")
        environment = dict(os.environ)
        environment["XDG_CONFIG_HOME"] = config
        return environment

    def arguments(self):
        return ["-t", "f64", "--", "-1e300/3"]

    def test_window_starts_with_both_panels_and_the_line(self):
        self.assertEqual(text_of(self.find_one("text", "Equation")), "-1e300/3")
        self.assertEqual(self.selected_item("Primitive type kind"), "Float")
        self.assertEqual(self.selected_item("Primitive type width"), "64-bit")
        names = {accessible.get_name() for accessible in walk(self.frame)}
        self.assertTrue({"Bit panel", "History", "Exact value"} <= names, sorted(names))


def announced_accessibility_bus():
    """The accessibility bus's address as the X display's root window announces it, or ""."""
    done = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], capture_output=True, text=True)
    return done.stdout.split("=", 1)[1].strip() if done.returncode == 0 and "=" in done.stdout else ""


class StartsWhereNoSessionBusCanBeReached(CalculatorSession):
    """A start with no session bus address, no user bus and no dbus-launch to start one, as from a script
    on a virtual display: the window is still on the accessibility bus that the display announces."""

    def setUp(self):
        # This client starts the accessibility bus, which announces itself on the root window.
        Atspi.get_desktop(0)
        self.assertTrue(wait_until(announced_accessibility_bus), "the display announces no accessibility bus")
        folder = tempfile.TemporaryDirectory(prefix="tallyvox-no-bus-")
        self.addCleanup(folder.cleanup)
        self.empty_folder = folder.name
        super().setUp()

    def environment(self):
        environment = dict(os.environ)
        for variable in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            environment.pop(variable, None)
        environment["PATH"] = self.empty_folder  # no dbus-launch on it
        return environment

    def test_window_is_read_and_computes(self):
        self.click(self.find_one("text", "Equation"))
        key("ctrl+a")
        xdotool("type", "--delay", "50", "128")
        self.assertTrue(wait_until(lambda: self.field_texts() == VIEWS_OF_128), self.field_texts())


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} path/to/tallyvox [unittest options]")
    PROGRAM = sys.argv.pop(1)
    CalculatorSession.program = PROGRAM
    unittest.main(verbosity=2)
