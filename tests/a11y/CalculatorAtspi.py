"""The calculator window read through AT-SPI, as assistive technologies read it.

Helpers shared by the tests that start the real window program and read its
controls back from the accessibility bus: waiting on the bus, walking the
accessible tree, the names and captions of the controls, and a test case base
that starts one window per test and finds it on the bus. Keys and clicks go
through the X server (XTest, with xdotool).
"""

import os
import subprocess
import tempfile
import sys
import time
import unittest

# A bus address or switch inherited from a desktop session would take the
# client or the program away from the private buses of this run, or turn the
# toolkit's accessibility bridge off.
for variable in ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "GTK_A11Y"):
    os.environ.pop(variable, None)

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Generous limits: the machine may be busy; every wait polls and returns as
# soon as its condition holds.
START_TIMEOUT = 90.0
TIMEOUT = 30.0

# The five views of the value 128 in the start type, signed 32-bit, as C
# prints them: printf("0x%x", 128), "%d", "%f", "+%u", and the 32 bits.
VIEWS_OF_128 = {
    "Hex": "0x80",
    "Int": "128",
    "Float": "128.000000",
    "Unsigned int": "+128",
    "Binary": "0b" + format(128, "032b"),
}
CAPTIONS = {
    "Hex": "Hex",
    "Int": "Int",
    "Float": "Float",
    "Unsigned int": "(positive) uInt",
    "Binary": "Binary",
}
FIELD_NAMES = list(CAPTIONS)
WIDTH_LIST = "Primitive type width"
KIND_LIST = "Primitive type kind"
TYPE_LABEL = "Primitive Type:"
HELP_TEXT_START = "Help! I found this cool calculator"


def stop_process(process):
    """Ends `process`: asks first, then kills it if it does not end in 30 s."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(30)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def pump(seconds=0.0):
    """Lets AT-SPI deliver pending events, for at least `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_until(condition, timeout=TIMEOUT):
    """Polls `condition` (delivering events meanwhile) until it holds."""
    end = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except GLib.Error:
            value = None  # an object went away while it was read
        if value:
            return value
        if time.monotonic() >= end:
            return value
        pump(0.05)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


def key(*keys):
    xdotool("key", "--clearmodifiers", *keys)


def walk(accessible):
    yield accessible
    for index in range(accessible.get_child_count()):
        child = accessible.get_child_at_index(index)
        if child is not None:
            yield from walk(child)


def text_of(accessible):
    if "Text" not in accessible.get_interfaces():
        return None
    return Atspi.Text.get_text(accessible, 0, -1)


def has_state(accessible, state):
    return accessible.get_state_set().contains(state)


def relation_targets(accessible, relation):
    targets = []
    for rel in accessible.get_relation_set():
        if rel.get_relation_type() == relation:
            targets += [rel.get_target(n) for n in range(rel.get_n_targets())]
    return targets


def describe(accessible):
    if accessible is None:
        return "nothing"
    return f"{accessible.get_role_name()} {accessible.get_name()!r}"


class EventLog:
    """Collects the AT-SPI events of the given types: (type, role, name, data, source)."""

    def __init__(self, *event_types):
        self.events = []
        self._listener = Atspi.EventListener.new(self._record)
        self._types = event_types
        for event_type in event_types:
            self._listener.register(event_type)

    def _record(self, event):
        try:
            self.events.append(
                (event.type, event.source.get_role_name(), event.source.get_name(), event.any_data, event.source)
            )
        except GLib.Error:
            pass

    def clear(self):
        pump()
        self.events.clear()

    def close(self):
        for event_type in self._types:
            self._listener.deregister(event_type)


class CalculatorSession(unittest.TestCase):
    """Base of the test cases: each test starts its own calculator window.

    `program` is the path of the window program; `environment()` gives the
    environment it starts in."""

    program = None

    def environment(self):
        return None  # this process's own

    def arguments(self):
        return []  # the window program's command line after its name

    def setUp(self):
        self.last_focus = None
        # What the window keeps between runs goes to a folder of this test.
        saved = tempfile.TemporaryDirectory(prefix="tallyvox-a11y-")
        self.addCleanup(saved.cleanup)
        # A test's own environment() may name folders of its own; the ones
        # inherited from the desktop session are never used.
        environment = dict(self.environment() or os.environ)
        for variable, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_STATE_HOME", "state")):
            if environment.get(variable) in (None, os.environ.get(variable)):
                environment[variable] = os.path.join(saved.name, folder)
        # A test that reads what the program prints keeps its standard error.
        self.program_errors = None
        if getattr(self, "keep_stderr", False):
            self.program_errors = tempfile.TemporaryFile()
            self.addCleanup(self.program_errors.close)
        self.process = subprocess.Popen([self.program, *self.arguments()], env=environment,
                                        stderr=self.program_errors)
        self.addCleanup(self.stop_program)
        self.frame = wait_until(self.find_frame, START_TIMEOUT)
        self.assertIsNotNone(
            self.frame,
            "the window did not appear on the accessibility bus (is the toolkit's AT-SPI bridge disabled?)",
        )
        # The window is complete once its last control is there.
        self.assertTrue(wait_until(lambda: self.find("push button", "Clear")), "the Clear button is missing")

    def printed(self):
        """What the program has printed on standard error (with keep_stderr)."""
        self.program_errors.seek(0)
        return self.program_errors.read().decode(errors="replace")

    def client_area(self):
        """The window's client area on the screen (menu bar and controls, without
        a window manager's decoration), as the X server has it: x, y, width, height."""
        windows = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Tallyvox$"],
            check=True, capture_output=True, text=True,
        ).stdout.split()
        areas = []
        for window in windows:
            info = subprocess.run(["xwininfo", "-id", window], check=True, capture_output=True, text=True).stdout
            values = {}
            for line in info.splitlines():
                name, _, value = line.strip().partition(":")
                values[name] = value.strip()
            areas.append((int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                          int(values["Width"]), int(values["Height"])))
        # The program's other windows of that name (its tool tips) are smaller.
        return max(areas, key=lambda area: area[2] * area[3])

    def stop_program(self):
        stop_process(self.process)

    def find_frame(self):
        self.assertIsNone(self.process.poll(), "the program ended")
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            if app is None or app.get_process_id() != self.process.pid:
                continue
            for frame_index in range(app.get_child_count()):
                frame = app.get_child_at_index(frame_index)
                if frame is not None and frame.get_role() == Atspi.Role.FRAME and frame.get_name() == "Tallyvox":
                    return frame
        return None

    def matching(self, role_name, name, under=None):
        return [a for a in walk(under or self.frame) if a.get_role_name() == role_name and a.get_name() == name]

    def find(self, role_name, name):
        found = self.matching(role_name, name)
        return found[0] if len(found) == 1 else None

    def find_one(self, role_name, name, under=None):
        found = self.matching(role_name, name, under)
        self.assertEqual(len(found), 1, f"{role_name} {name!r}: {len(found)} found")
        return found[0]

    def fields(self):
        return {name: self.find_one("label", name) for name in FIELD_NAMES}

    def field_texts(self):
        return {name: text_of(field) for name, field in self.fields().items()}

    def selected_item(self, list_name):
        combo = self.find_one("combo box", list_name)
        if "Selection" not in combo.get_interfaces():
            return None
        item = Atspi.Selection.get_selected_child(combo, 0)
        return item.get_name() if item is not None else None

    def focused(self):
        """The control that has the keyboard focus, as a screen reader finds it:
        the focused object itself or, for the button inside a list, the list."""
        for accessible in walk(self.frame):
            if has_state(accessible, Atspi.StateType.FOCUSED):
                return accessible
        # A list's own button is not among the list's children; it reports
        # focus through its event, and the list is its ancestor.
        if self.last_focus is not None and has_state(self.last_focus, Atspi.StateType.FOCUSED):
            ancestor = self.last_focus
            while ancestor is not None and ancestor.get_role() != Atspi.Role.COMBO_BOX:
                ancestor = ancestor.get_parent()
            return ancestor or self.last_focus
        return None

    def follow_focus(self, focus_log, expected):
        """Waits until the focus is on the control described as `expected`;
        `focus_log` is an EventLog of "object:state-changed:focused"."""
        def arrived():
            for (event_type, role, name, data, source) in focus_log.events:
                if event_type == "object:state-changed:focused" and source is not None:
                    try:
                        if has_state(source, Atspi.StateType.FOCUSED):
                            self.last_focus = source
                    except GLib.Error:
                        pass
            found = self.focused()
            return found is not None and describe(found) == expected
        self.assertTrue(wait_until(arrived), f"focus on {describe(self.focused())}, not on {expected}")

    def choose_with_keyboard(self, list_name, downs, item):
        """Opens the focused list with Space, moves `downs` items down and
        takes the item with Return; the list must then show `item`."""
        menu = self.find_one("combo box", list_name).get_child_at_index(0)
        key("space")
        self.assertTrue(wait_until(lambda: has_state(menu, Atspi.StateType.SHOWING)), f"{list_name} did not open")
        for _ in range(downs):
            key("Down")
        key("Return")
        self.assertTrue(wait_until(lambda: self.selected_item(list_name) == item), self.selected_item(list_name))
        self.assertTrue(wait_until(lambda: not has_state(menu, Atspi.StateType.SHOWING)))

    def find_help_box(self):
        app = self.frame.get_parent()
        for index in range(app.get_child_count()):
            window = app.get_child_at_index(index)
            if window is None or window.get_role() not in (Atspi.Role.ALERT, Atspi.Role.DIALOG):
                continue
            if any((text_of(a) or "").startswith(HELP_TEXT_START) for a in walk(window)):
                return window
        return None

    def focus_window(self):
        """Gives the window the keyboard focus, as an X window manager does."""
        window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Tallyvox$"],
            check=True, capture_output=True, text=True,
        ).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)

    def click(self, accessible):
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        xdotool("mousemove", "--sync", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2))
        xdotool("click", "1")


def main():
    """Runs the test cases of the script started as the main program on the
    window program named by its first argument."""
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} path/to/tallyvox [unittest options]")
    CalculatorSession.program = sys.argv.pop(1)
    unittest.main(module="__main__", verbosity=2)
