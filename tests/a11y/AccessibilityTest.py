#!/usr/bin/python3
"""The calculator window as a screen reader meets it.

Starts the real window program, finds it on the accessibility bus (AT-SPI, the
interface Orca and other assistive technologies use) and checks what they are
told: the names, roles and texts of the controls, the text changes of the
result fields, and that every control is reached and used with the keyboard.
Keys and clicks go through the X server (XTest, with xdotool); everything is
read back through AT-SPI only.

Needs an X display that does not reset when its last client leaves (the
accessibility bus leaves its address on it, and a client that connects during
a reset is turned away), a D-Bus session bus and xdotool:
    xvfb-run -a -s "-noreset" dbus-run-session -- /usr/bin/python3 AccessibilityTest.py path/to/tallyvox
The accessibility bus and its registry are started on demand by the session
bus (package at-spi2-core).
"""

import os
import subprocess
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

PROGRAM = None  # set from the command line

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


class CalculatorWindow(unittest.TestCase):
    """Each test starts its own calculator window."""

    def setUp(self):
        self.last_focus = None
        self.process = subprocess.Popen([PROGRAM])
        self.addCleanup(self.stop_program)
        self.frame = wait_until(self.find_frame, START_TIMEOUT)
        self.assertIsNotNone(
            self.frame,
            "the window did not appear on the accessibility bus (is the toolkit's AT-SPI bridge disabled?)",
        )
        # The window is complete once its last control is there.
        self.assertTrue(wait_until(lambda: self.find("push button", "Clear")), "the Clear button is missing")

    def stop_program(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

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

    def focus_window(self):
        """Gives the window the keyboard focus, as a window manager does."""
        window = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.process.pid), "--name", "^Tallyvox$"],
            check=True, capture_output=True, text=True,
        ).stdout.split()[0]
        xdotool("windowfocus", "--sync", window)

    def click(self, accessible):
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        xdotool("mousemove", "--sync", str(extents.x + extents.width // 2), str(extents.y + extents.height // 2))
        xdotool("click", "1")

    # ---------------------------------------------------------------------

    def test_every_control_says_what_it_is(self):
        equation = self.find_one("text", "Equation")
        self.assertTrue(has_state(equation, Atspi.StateType.EDITABLE))
        self.assertEqual(text_of(equation), "0")

        # Before the first edit the fields show their captions; the names
        # say which view each field is.
        self.assertEqual(self.field_texts(), CAPTIONS)

        label = self.find_one("label", TYPE_LABEL)
        lists = [self.find_one("combo box", WIDTH_LIST), self.find_one("combo box", KIND_LIST)]
        for combo in lists:
            self.assertEqual(
                [describe(t) for t in relation_targets(combo, Atspi.RelationType.LABELLED_BY)],
                [describe(label)],
                combo.get_name(),
            )
        self.assertCountEqual(
            [describe(t) for t in relation_targets(label, Atspi.RelationType.LABEL_FOR)],
            [describe(c) for c in lists],
        )
        self.assertEqual(self.selected_item(WIDTH_LIST), "32-bit")
        self.assertEqual(self.selected_item(KIND_LIST), "Int")
        self.assertEqual(
            [item.get_name() for item in walk(lists[0]) if item.get_role() == Atspi.Role.MENU_ITEM],
            ["64-bit", "32-bit", "16-bit", "8-bit"],
        )
        self.find_one("push button", "Clear")

        edit = self.find_one("menu", "Edit")
        self.assertEqual(
            [item.get_name() for item in walk(edit) if item.get_role() == Atspi.Role.MENU_ITEM],
            ["Copy Hex", "Copy Int", "Copy Float", "Copy Unsigned int", "Copy Binary"],
        )
        self.find_one("menu item", "Help me Tallyvox!")

        # Nothing that takes the focus, and no result field, is left unnamed.
        for accessible in walk(self.frame):
            if has_state(accessible, Atspi.StateType.FOCUSABLE) or accessible.get_role() == Atspi.Role.LABEL:
                self.assertTrue(accessible.get_name(), f"unnamed {describe(accessible)}: {text_of(accessible)!r}")

    def test_typed_results_are_read_back_and_announced(self):
        texts = EventLog("object:text-changed", "object:property-change:accessible-name")
        self.addCleanup(texts.close)
        equation = self.find_one("text", "Equation")
        self.click(equation)
        self.assertTrue(wait_until(lambda: has_state(equation, Atspi.StateType.FOCUSED)), "no focus after a click")
        key("ctrl+a")
        xdotool("type", "--delay", "50", "128")
        self.assertTrue(wait_until(lambda: self.field_texts() == VIEWS_OF_128), self.field_texts())
        self.assertEqual(text_of(equation), "128")

        # One keystroke: every result field tells of its new text.
        texts.clear()
        xdotool("type", "0")
        self.assertTrue(wait_until(lambda: text_of(self.find_one("label", "Int")) == "1280"))
        pump(0.5)
        announced = {name for (event_type, role, name, data, source) in texts.events if role == "label"}
        self.assertEqual(announced, set(FIELD_NAMES), texts.events)
        inserted = [
            data for (event_type, role, name, data, source) in texts.events
            if event_type == "object:text-changed:insert" and name == "Int"
        ]
        self.assertEqual(inserted[-1:], ["1280"], texts.events)

        # An error display: the names stay, the texts say what went wrong.
        xdotool("type", "+")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "Equation Error at:"), self.field_texts())
        self.assertEqual(self.field_texts()["Binary"], "+")
        self.assertEqual(self.field_texts()["Hex"], "")

    def test_every_control_is_used_with_the_keyboard(self):
        focus = EventLog("object:state-changed:focused")
        self.addCleanup(focus.close)

        def focus_moves_to(expected):
            def arrived():
                for (event_type, role, name, data, source) in focus.events:
                    if event_type == "object:state-changed:focused" and source is not None:
                        try:
                            if has_state(source, Atspi.StateType.FOCUSED):
                                self.last_focus = source
                        except GLib.Error:
                            pass
                found = self.focused()
                return found is not None and describe(found) == expected
            self.assertTrue(wait_until(arrived), f"focus on {describe(self.focused())}, not on {expected}")

        self.focus_window()
        focus_moves_to("text 'Equation'")
        # The start value is selected: typing replaces it.
        xdotool("type", "--delay", "50", "200")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "200"), self.field_texts())

        # Tab order: equation, width list, kind list, Clear, and round again.
        for expected in [f"combo box '{WIDTH_LIST}'", f"combo box '{KIND_LIST}'", "push button 'Clear'",
                         "text 'Equation'"]:
            key("Tab")
            focus_moves_to(expected)
        key("shift+Tab")
        focus_moves_to("push button 'Clear'")
        key("shift+Tab")
        focus_moves_to(f"combo box '{KIND_LIST}'")
        key("shift+Tab")
        focus_moves_to(f"combo box '{WIDTH_LIST}'")

        # A list opens with Space and changes with the arrow keys and Return.
        def choose(list_name, downs, item):
            menu = self.find_one("combo box", list_name).get_child_at_index(0)
            key("space")
            self.assertTrue(wait_until(lambda: has_state(menu, Atspi.StateType.SHOWING)), f"{list_name} did not open")
            for _ in range(downs):
                key("Down")
            key("Return")
            self.assertTrue(wait_until(lambda: self.selected_item(list_name) == item), self.selected_item(list_name))
            self.assertTrue(wait_until(lambda: not has_state(menu, Atspi.StateType.SHOWING)))

        choose(WIDTH_LIST, 2, "8-bit")
        # 200 in a signed byte, as C converts it: (signed char)200 == -56.
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "-56"), self.field_texts())
        key("Tab")
        focus_moves_to(f"combo box '{KIND_LIST}'")
        choose(KIND_LIST, 1, "uInt")
        expected = {"Hex": "0xc8", "Int": "-56", "Float": "200.000000", "Unsigned int": "+200", "Binary": "0b11001000"}
        self.assertTrue(wait_until(lambda: self.field_texts() == expected), self.field_texts())

        # Copy a result with its accelerator and paste it into the equation.
        key("Tab", "Tab")
        focus_moves_to("text 'Equation'")
        equation = self.find_one("text", "Equation")
        key("ctrl+4")  # Copy Unsigned int
        pump(0.3)
        key("ctrl+a", "ctrl+v")
        self.assertTrue(wait_until(lambda: text_of(equation) == "+200"), text_of(equation))
        # The same through the Edit menu, opened with its mnemonic.
        key("alt+e")
        item = self.find_one("menu item", "Copy Hex")
        self.assertTrue(wait_until(lambda: has_state(item, Atspi.StateType.SHOWING)), "the Edit menu did not open")
        key("h")
        self.assertTrue(wait_until(lambda: not has_state(item, Atspi.StateType.SHOWING)), "the Edit menu stayed open")
        focus_moves_to("text 'Equation'")
        key("ctrl+a", "ctrl+v")
        self.assertTrue(wait_until(lambda: text_of(equation) == "0xc8"), text_of(equation))

        # Ctrl+? opens the help; Return closes it and the focus comes back.
        key("ctrl+question")
        help_box = wait_until(lambda: self.find_help_box())
        self.assertIsNotNone(help_box, "Ctrl+? opened no help")
        key("Return")
        self.assertTrue(wait_until(lambda: self.find_help_box() is None), "the help did not close")
        focus_moves_to("text 'Equation'")

        # Clear, reached with the keyboard.
        key("shift+Tab")
        focus_moves_to("push button 'Clear'")
        key("space")
        self.assertTrue(wait_until(lambda: self.field_texts() == CAPTIONS), self.field_texts())
        self.assertEqual(text_of(equation), "")

    def find_help_box(self):
        app = self.frame.get_parent()
        for index in range(app.get_child_count()):
            window = app.get_child_at_index(index)
            if window is None or window.get_role() not in (Atspi.Role.ALERT, Atspi.Role.DIALOG):
                continue
            if any((text_of(a) or "").startswith("Help! I found this cool calculator") for a in walk(window)):
                return window
        return None


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} path/to/tallyvox [unittest options]")
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
