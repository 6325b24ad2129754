#!/usr/bin/python3
"""The calculator window as a user of a Wayland desktop meets it.

Starts a real Wayland compositor (weston) in a window of an X display, and
the calculator as a Wayland client of it: with GDK_BACKEND=wayland GTK takes
no other backend, and without DISPLAY the program cannot reach the X server at
all. Keys typed into weston's X window (XTest, with xdotool) reach the focused
Wayland window as they reach it from a keyboard; everything is read back
through AT-SPI, which works the same on every backend.

Needs an X display that does not reset when its last client leaves, a D-Bus
session bus, weston and xdotool:
    xvfb-run -a -s "-noreset" dbus-run-session -- /usr/bin/python3 WaylandTest.py path/to/tallyvox
A screenshot of the display is saved in the directory named by
TALLYVOX_SCREENSHOT_DIR, when it is set.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

from CalculatorAtspi import (
    CAPTIONS,
    KIND_LIST,
    START_TIMEOUT,
    TYPE_LABEL,
    WIDTH_LIST,
    Atspi,
    CalculatorSession,
    EventLog,
    has_state,
    key,
    main,
    stop_process,
    text_of,
    wait_until,
    xdotool,
)

SOCKET = "tallyvox-test"


class Compositor:
    """weston with its X11 backend: one output, a window on the X display.
    Its seat takes the keyboard and pointer of that X window. weston answers
    weston-debug (its debug extension), which tells where it placed each
    window."""

    def __init__(self):
        self.runtime_dir = tempfile.mkdtemp(prefix="tallyvox-wayland-")
        os.chmod(self.runtime_dir, 0o700)
        self.log_path = os.path.join(self.runtime_dir, "weston.log")
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir)
        environment.pop("WAYLAND_DISPLAY", None)
        self.process = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={SOCKET}", "--width=1000",
             "--height=1000", "--idle-time=0", f"--log={self.log_path}", "--debug"],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT,
        )
        # Ready once its socket is there and its log names its X window.
        socket_path = os.path.join(self.runtime_dir, SOCKET)
        end = time.monotonic() + START_TIMEOUT
        self.x_window = None
        while self.x_window is None:
            if self.process.poll() is not None:
                raise RuntimeError(f"weston ended with status {self.process.returncode}:\n{self.log()}")
            if time.monotonic() > end:
                raise RuntimeError(f"weston did not start:\n{self.log()}")
            found = re.search(r"x11 output \d+x\d+, window id (\d+)", self.log())
            if found and os.path.exists(socket_path):
                self.x_window = found.group(1)
            else:
                time.sleep(0.1)

    def log(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                return log.read()
        except FileNotFoundError:
            return ""

    def client_environment(self):
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=SOCKET,
                           GDK_BACKEND="wayland")
        environment.pop("DISPLAY", None)
        return environment

    def window_origin(self, pid):
        """Where the X display shows the top-left corner of the surface of the
        window 'Tallyvox' of process `pid`: weston's X window's place plus the
        place weston gave the surface (GTK's accessible extents on Wayland
        are relative to that corner). None while weston shows no such window."""
        environment = dict(os.environ, XDG_RUNTIME_DIR=self.runtime_dir, WAYLAND_DISPLAY=SOCKET)
        scene = subprocess.run(["weston-debug", "scene-graph"], env=environment, check=True, capture_output=True,
                               text=True).stdout
        view = re.search(rf"PID {pid}, .*top-level window 'Tallyvox'.*\n\s*position: \((-?\d+), (-?\d+)\)", scene)
        if view is None:
            return None
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.x_window], check=True,
                                  capture_output=True, text=True).stdout
        place = dict(line.split("=", 1) for line in geometry.split())
        return int(place["X"]) + int(view.group(1)), int(place["Y"]) + int(view.group(2))

    def click(self, pid, accessible):
        """Clicks the middle of `accessible`, a control of the window of
        process `pid`, with the left button, as a user gives a window the
        focus. weston activates a newly shown window too, but not always."""
        origin = wait_until(lambda: self.window_origin(pid))
        if origin is None:
            raise AssertionError("weston shows no window of the program")
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        xdotool("windowfocus", "--sync", self.x_window)
        x = origin[0] + extents.x + extents.width // 2
        y = origin[1] + extents.y + extents.height // 2
        # weston follows the X pointer from the moment it enters weston's
        # window and by its motion inside: a pointer that was already inside
        # when weston started, or was warped straight to the target, leaves
        # weston's pointer where it last saw it (on its panel's launcher, in
        # the corner). So the pointer leaves the window, comes in and moves.
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.x_window], check=True,
                                  capture_output=True, text=True).stdout
        place = dict(line.split("=", 1) for line in geometry.split())
        xdotool("mousemove", str(int(place["X"]) + int(place["WIDTH"]) + 10), str(y))
        time.sleep(0.1)
        xdotool("mousemove", str(x - 1), str(y))
        time.sleep(0.1)
        xdotool("mousemove", str(x), str(y))
        time.sleep(0.1)
        xdotool("click", "1")

    def stop(self):
        stop_process(self.process)
        shutil.rmtree(self.runtime_dir, ignore_errors=True)


compositor = None


def setUpModule():
    global compositor
    compositor = Compositor()


def tearDownModule():
    if compositor is not None:
        compositor.stop()


class WaylandWindow(CalculatorSession):
    """Each test starts its own calculator window on the one compositor."""

    def environment(self):
        return compositor.client_environment()

    def setUp(self):
        super().setUp()
        self.focus = EventLog("object:state-changed:focused")
        self.addCleanup(self.focus.close)
        # The keyboard goes to weston's X window, and weston gives it to the
        # window clicked.
        compositor.click(self.process.pid, self.find_one("text", "Equation"))
        self.follow_focus(self.focus, "text 'Equation'")

    def screenshot(self, name):
        directory = os.environ.get("TALLYVOX_SCREENSHOT_DIR")
        if directory:
            subprocess.run(["import", "-window", "root", os.path.join(directory, name)], check=True)

    def test_is_a_wayland_window_with_every_control_named(self):
        # No window of the program is on the X display: only weston's own.
        search = subprocess.run(["xdotool", "search", "--name", "^Tallyvox$"], capture_output=True, text=True)
        self.assertEqual(search.stdout.split(), [], "the program has a window on the X display")

        equation = self.find_one("text", "Equation")
        self.assertTrue(has_state(equation, Atspi.StateType.EDITABLE))
        self.assertEqual(text_of(equation), "0")
        self.assertEqual(self.field_texts(), CAPTIONS)
        self.find_one("label", TYPE_LABEL)
        self.assertEqual(self.selected_item(WIDTH_LIST), "32-bit")
        self.assertEqual(self.selected_item(KIND_LIST), "Int")
        self.find_one("push button", "Clear")
        for accessible in [equation, *self.fields().values()]:
            self.assertTrue(has_state(accessible, Atspi.StateType.SHOWING), accessible.get_name())

    def test_typed_lines_give_the_five_texts_or_where_parsing_stopped(self):
        key("ctrl+a")
        xdotool("type", "--delay", "50", "--", "-1")
        # -1 as C prints it in int: "0x%x", "%d", "%f", "+%u" and the 32 bits.
        minus_one = {
            "Hex": "0x%x" % (-1 & 0xFFFFFFFF),
            "Int": "-1",
            "Float": "-1.000000",
            "Unsigned int": "+%d" % (-1 & 0xFFFFFFFF),
            "Binary": "0b" + format(-1 & 0xFFFFFFFF, "032b"),
        }
        self.assertTrue(wait_until(lambda: self.field_texts() == minus_one), self.field_texts())
        self.assertEqual(text_of(self.find_one("text", "Equation")), "-1")
        self.screenshot("wayland-minus-1.png")

        key("ctrl+a")
        xdotool("type", "--delay", "50", "1*(2+3")
        stopped = {"Hex": "", "Int": "Equation Error at:", "Float": "", "Unsigned int": "", "Binary": "*(2+3"}
        self.assertTrue(wait_until(lambda: self.field_texts() == stopped), self.field_texts())
        # Repaired, the line evaluates again.
        xdotool("type", ")")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "5"), self.field_texts())

    def test_lists_help_and_clear_with_the_keyboard(self):
        key("ctrl+a")
        xdotool("type", "--delay", "50", "200")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "200"), self.field_texts())

        key("Tab")
        self.follow_focus(self.focus, f"combo box '{WIDTH_LIST}'")
        self.choose_with_keyboard(WIDTH_LIST, 2, "8-bit")
        # 200 in a signed byte, as C converts it: (signed char)200 == -56.
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "-56"), self.field_texts())
        key("Tab")
        self.follow_focus(self.focus, f"combo box '{KIND_LIST}'")
        self.choose_with_keyboard(KIND_LIST, 1, "uInt")
        expected = {"Hex": "0xc8", "Int": "-56", "Float": "200.000000", "Unsigned int": "+200", "Binary": "0b11001000"}
        self.assertTrue(wait_until(lambda: self.field_texts() == expected), self.field_texts())

        # Ctrl+? opens the help; Escape closes it and changes nothing.
        key("ctrl+question")
        self.assertIsNotNone(wait_until(self.find_help_box), "Ctrl+? opened no help")
        self.screenshot("wayland-help.png")
        key("Escape")
        self.assertTrue(wait_until(lambda: self.find_help_box() is None), "Escape did not close the help")
        self.follow_focus(self.focus, f"combo box '{KIND_LIST}'")
        self.assertEqual(self.field_texts(), expected)

        # Clear, reached with the keyboard: the line empties, the captions return.
        key("Tab")
        self.follow_focus(self.focus, "push button 'Clear'")
        key("space")
        self.assertTrue(wait_until(lambda: self.field_texts() == CAPTIONS), self.field_texts())
        self.assertEqual(text_of(self.find_one("text", "Equation")), "")
        self.assertEqual([self.selected_item(WIDTH_LIST), self.selected_item(KIND_LIST)], ["8-bit", "uInt"])


if __name__ == "__main__":
    main()
