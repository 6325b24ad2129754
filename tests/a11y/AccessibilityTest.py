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
import shutil
import tempfile
import unittest

from CalculatorAtspi import (
    CAPTIONS,
    FIELD_NAMES,
    KIND_LIST,
    TYPE_LABEL,
    VIEWS_OF_128,
    WIDTH_LIST,
    Atspi,
    CalculatorSession,
    EventLog,
    describe,
    has_state,
    key,
    main,
    pump,
    relation_targets,
    text_of,
    wait_until,
    walk,
    xdotool,
)


class CalculatorWindow(CalculatorSession):
    """Each test starts its own calculator window."""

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
            [item.get_name() for item in walk(edit)
             if item.get_role() in (Atspi.Role.MENU_ITEM, Atspi.Role.CHECK_MENU_ITEM)],
            ["Undo", "Redo", "Copy Hex", "Copy Int", "Copy Float", "Copy Unsigned int", "Copy Binary",
             "Copy Octal", "Copy Character", "Copy Bytes in memory", "Copy Byte-swapped", "Copy Shortest float",
             "Keep History", "Clear History..."],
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

    def test_a_refused_line_tells_its_reason(self):
        equation = self.find_one("text", "Equation")
        self.click(equation)
        self.assertTrue(wait_until(lambda: has_state(equation, Atspi.StateType.FOCUSED)), "no focus after a click")
        reason = self.find_one("label", "Reason")
        self.assertFalse(has_state(reason, Atspi.StateType.SHOWING))
        for typed, told in [
            ("sqr(2)", "unknown name 'sqr'; did you mean sqrt?"),
            ("sqrt(2)", "sqrt is a float function: it has no value in the integer type i32"),
        ]:
            key("ctrl+a")
            xdotool("type", "--delay", "30", typed)
            self.assertTrue(wait_until(lambda: text_of(reason) == told and has_state(reason, Atspi.StateType.SHOWING)),
                            (text_of(reason), self.field_texts()["Int"]))
            self.assertEqual(text_of(self.find_one("label", "Int")), "Equation Error at:")
            self.assertEqual(text_of(self.find_one("label", "Binary")), typed)
        # A line that evaluates: the reason goes, the fields are back.
        key("ctrl+a")
        xdotool("type", "--delay", "30", "6*7")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "42"), self.field_texts())
        self.assertTrue(wait_until(lambda: not has_state(reason, Atspi.StateType.SHOWING)))
        self.assertTrue(has_state(self.find_one("label", "Float"), Atspi.StateType.SHOWING))

    def test_every_control_is_used_with_the_keyboard(self):
        focus = EventLog("object:state-changed:focused")
        self.addCleanup(focus.close)

        def focus_moves_to(expected):
            self.follow_focus(focus, expected)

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
        choose = self.choose_with_keyboard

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


class HistoryByKeyboard(CalculatorSession):
    """The history list, used without a mouse and read through AT-SPI."""

    def test_kept_lines_are_listed_named_and_recalled(self):
        equation = self.find_one("text", "Equation")
        self.click(equation)
        self.assertTrue(wait_until(lambda: has_state(equation, Atspi.StateType.FOCUSED)))
        key("ctrl+a")
        xdotool("type", "--delay", "50", "6*7")
        key("Return")  # kept
        key("ctrl+a")
        xdotool("type", "--delay", "50", "1+1")
        key("Return")
        key("ctrl+h")
        history = wait_until(lambda: self.find("table", "History"))
        self.assertIsNotNone(history, "no table named History after Ctrl+H")
        cells = lambda: [text_of(c) or c.get_name() for c in walk(history) if c.get_role_name() == "table cell"]
        self.assertTrue(wait_until(lambda: "6*7" in cells() and "1+1" in cells()), cells())
        # Up recalls the newest kept line without leaving the field; the
        # table's selected row is the entry recalled, none at the draft.
        selected = lambda: list(Atspi.Table.get_selected_rows(history))
        self.assertEqual(selected(), [])
        key("Up")
        self.assertTrue(wait_until(lambda: text_of(equation) == "1+1"), text_of(equation))
        self.assertTrue(wait_until(lambda: selected() == [1]), selected())
        key("Up")
        self.assertTrue(wait_until(lambda: text_of(equation) == "6*7"), text_of(equation))
        self.assertTrue(wait_until(lambda: selected() == [0]), selected())
        self.assertTrue(has_state(equation, Atspi.StateType.FOCUSED))
        self.assertTrue(wait_until(lambda: text_of(self.find_one("label", "Int")) == "42"))
        key("Escape")
        self.assertTrue(wait_until(lambda: selected() == []), selected())


class WholeInsideTheWindow(CalculatorSession):
    """Every control lies whole inside the window's client area, as the X server
    has it, at the first start and with each of the two panels hidden and
    shown; the program prints nothing. Under a window manager, which tells the
    size of its decoration only once the window is mapped, the client area
    once lost the decoration's height and the lists and Clear were cut off."""

    keep_stderr = True

    def environment(self):
        home = tempfile.mkdtemp(prefix="tallyvox-a11y-")
        self.addCleanup(shutil.rmtree, home, True)
        environment = dict(os.environ)
        environment["XDG_CONFIG_HOME"] = os.path.join(home, "config")
        environment["XDG_STATE_HOME"] = os.path.join(home, "state")
        return environment

    def expect_controls_inside(self, state):
        x, y, width, height = self.client_area()
        controls = [self.find_one("text", "Equation"), self.find_one("label", TYPE_LABEL),
                    self.find_one("combo box", WIDTH_LIST), self.find_one("combo box", KIND_LIST),
                    self.find_one("push button", "Clear")]
        controls += list(self.fields().values())
        if "bits" in state:
            controls.append(self.find_one("panel", "Bits"))
        if "history" in state:
            controls.append(self.find_one("table", "History"))
        for control in controls:
            extents = control.get_extents(Atspi.CoordType.SCREEN)
            with self.subTest(state=state, control=describe(control)):
                self.assertTrue(has_state(control, Atspi.StateType.SHOWING))
                self.assertGreater(extents.width, 0)
                self.assertGreater(extents.height, 0)
                inside = (x <= extents.x and extents.x + extents.width <= x + width
                          and y <= extents.y and extents.y + extents.height <= y + height)
                self.assertTrue(inside, f"{extents.x},{extents.y} {extents.width}x{extents.height} "
                                        f"not inside {x},{y} {width}x{height}")

    def test_every_control_is_inside_the_client_area_in_every_panel_state(self):
        self.focus_window()
        equation = self.find_one("text", "Equation")
        self.assertTrue(wait_until(lambda: has_state(equation, Atspi.StateType.FOCUSED)))
        pump(0.5)
        self.expect_controls_inside(())
        for keys, state in (("ctrl+b", ("bits",)), ("ctrl+h", ("bits", "history")), ("ctrl+b", ("history",)),
                            ("ctrl+h", ())):
            key(keys)
            if "bits" in state:
                self.assertTrue(wait_until(lambda: self.find("panel", "Bits") is not None
                                           and has_state(self.find("panel", "Bits"), Atspi.StateType.SHOWING)))
            if "history" in state:
                self.assertTrue(wait_until(lambda: self.find("table", "History") is not None))
            pump(0.5)
            self.expect_controls_inside(state)
        self.assertEqual(self.printed(), "")


class BitPanel(CalculatorSession):
    """The bit panel, shown with Ctrl+B, used with the keyboard alone. The
    window keeps whether the panel is shown in its settings, so each test runs
    with a configuration directory of its own."""

    def environment(self):
        home = tempfile.mkdtemp(prefix="tallyvox-a11y-")
        self.addCleanup(shutil.rmtree, home, True)
        environment = dict(os.environ)
        environment["HOME"] = home
        environment["XDG_CONFIG_HOME"] = os.path.join(home, "config")
        environment["XDG_STATE_HOME"] = os.path.join(home, "state")
        return environment

    def test_a_bit_is_flipped_with_the_keyboard_and_the_results_read_back(self):
        focus = EventLog("object:state-changed:focused")
        self.addCleanup(focus.close)
        self.focus_window()
        self.follow_focus(focus, "text 'Equation'")
        equation = self.find_one("text", "Equation")
        xdotool("type", "--delay", "50", "5")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "5"), self.field_texts())

        key("ctrl+b")
        bits = wait_until(lambda: self.find("panel", "Bits"))
        self.assertIsNotNone(bits, "Ctrl+B showed no bit panel")
        self.assertTrue(wait_until(lambda: has_state(bits, Atspi.StateType.SHOWING)), "the bit panel is not shown")

        # The panel is the next Tab stop after the line.
        key("Tab")
        self.assertTrue(wait_until(lambda: has_state(bits, Atspi.StateType.FOCUSED)), describe(self.focused()))
        focused_bit = self.find_one("label", "Focused bit")
        key("End")
        self.assertTrue(wait_until(lambda: bits.get_description() == "Focused: bit 0, 1"), bits.get_description())
        key("Left", "Left", "Left")
        self.assertTrue(wait_until(lambda: bits.get_description() == "Focused: bit 3, 0"), bits.get_description())
        self.assertEqual(text_of(focused_bit), "Focused: bit 3, 0")

        # Space flips the bit: the line gets a mask, the five fields show 13.
        key("space")
        expected = {"Hex": "0xd", "Int": "13", "Float": "13.000000", "Unsigned int": "+13",
                    "Binary": "0b" + "0" * 28 + "1101"}
        self.assertTrue(wait_until(lambda: self.field_texts() == expected), self.field_texts())
        self.assertEqual(text_of(equation), "(5)^0x8")
        self.assertTrue(wait_until(lambda: bits.get_description() == "Focused: bit 3, 1"), bits.get_description())
        set_bits = self.find_one("label", "Set bits")
        self.assertEqual(text_of(set_bits), "Set bits: 3, highest: 3, lowest: 0")

        # Flipping it back restores the line exactly.
        key("space")
        self.assertTrue(wait_until(lambda: text_of(equation) == "5"), text_of(equation))
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "5"), self.field_texts())

        # Back in the line, the panel names no focused bit; the bits' own
        # description still does.
        key("shift+Tab")
        self.assertTrue(wait_until(lambda: has_state(equation, Atspi.StateType.FOCUSED)), describe(self.focused()))
        self.assertTrue(wait_until(lambda: text_of(focused_bit) == ""), text_of(focused_bit))
        self.assertEqual(bits.get_description(), "Focused: bit 3, 0")


class MoreViews(CalculatorSession):
    """View > More Views, reached with the keyboard: the More group's fields
    are named after their views and read back as the line changes."""

    def test_the_more_group_is_shown_from_the_view_menu_and_read_back(self):
        focus = EventLog("object:state-changed:focused")
        self.addCleanup(focus.close)
        self.focus_window()
        self.follow_focus(focus, "text 'Equation'")
        xdotool("type", "--delay", "50", "65")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "65"), self.field_texts())
        character = self.find_one("label", "Character")
        self.assertFalse(has_state(character, Atspi.StateType.SHOWING))

        key("alt+v")
        item = self.find_one("check menu item", "More Views")
        self.assertTrue(wait_until(lambda: has_state(item, Atspi.StateType.SHOWING)), "the View menu did not open")
        key("m")
        self.assertTrue(wait_until(lambda: has_state(character, Atspi.StateType.SHOWING)), "no More group")
        self.follow_focus(focus, "text 'Equation'")
        self.assertTrue(wait_until(lambda: text_of(character) == "'A'"), text_of(character))
        octal = self.find_one("label", "Octal")
        self.assertEqual(text_of(octal), "0101")

        # One keystroke more: 650 is U+028A, two bytes of UTF-8.
        xdotool("type", "0")
        self.assertTrue(wait_until(lambda: text_of(octal) == "01212"), text_of(octal))
        self.assertEqual(text_of(character), "U+028A \u028a ca 8a")
        self.assertEqual(text_of(self.find_one("label", "Bytes in memory")), "8a 02 00 00")


class Notes(CalculatorSession):
    """The notes of a line, as a screen reader following the typing meets
    them: the line named "Notes" reads them whole, and the equation field,
    which has the focus, is described by them while they show."""

    def test_a_note_is_read_and_goes_with_the_line(self):
        descriptions = EventLog("object:property-change:accessible-description")
        self.addCleanup(descriptions.close)
        focus = EventLog("object:state-changed:focused")
        self.addCleanup(focus.close)
        self.focus_window()
        self.follow_focus(focus, "text 'Equation'")
        equation = self.find_one("text", "Equation")
        own_description = equation.get_description()
        self.assertIsNone(self.find("label", "Notes"))
        descriptions.clear()

        xdotool("type", "--delay", "50", "2147483647+1")
        self.assertTrue(wait_until(lambda: self.field_texts()["Int"] == "-2147483648"), self.field_texts())
        notes = wait_until(lambda: self.find("label", "Notes"))
        self.assertIsNotNone(notes, "no notes on the bus")
        self.assertTrue(wait_until(lambda: has_state(notes, Atspi.StateType.SHOWING)), "the notes do not show")
        told = text_of(notes)
        self.assertTrue(told.startswith("Note: undefined in C"), told)
        self.assertIn("`+`", told)
        self.assertEqual(notes.get_description(), told)
        self.assertTrue(wait_until(lambda: equation.get_description() == told), equation.get_description())
        self.assertIn(notes, relation_targets(equation, Atspi.RelationType.DESCRIBED_BY))
        # The change was told as it happened, on the field that has the focus.
        self.assertTrue(wait_until(lambda: any(e[1] == "text" and e[2] == "Equation" for e in descriptions.events)),
                        descriptions.events)

        # One key more and the line is refused: the notes go, and the field's
        # own description is back.
        xdotool("type", "+")
        self.assertTrue(wait_until(lambda: not has_state(notes, Atspi.StateType.SHOWING)), "the notes stay")
        self.assertTrue(wait_until(lambda: equation.get_description() == own_description), equation.get_description())


if __name__ == "__main__":
    main()
