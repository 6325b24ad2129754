#!/usr/bin/python3
"""Whether the equation and the results can be read in a light and a dark theme.

Starts the real window in GTK's default theme and in its dark variant
(GTK_THEME=Adwaita:dark), types lines, and measures what the screen shows:
for each control that shows text, found through AT-SPI with its place on the
screen, the most common colour of its area is its background and the colour
farthest from it in luminance is its text. The contrast ratio of the two, as
the Web Content Accessibility Guidelines define it, must be at least 4.5, the
ratio they ask of normal text (WCAG 2.x, success criterion 1.4.3). The
background must also be the theme's own: light in the light theme, dark in the
dark one, so a window that kept one theme's colours in the other would fail.
Each theme is checked on the X display and with the window as a Wayland client
of weston (see WaylandTest.py), whose debug extension tells where it placed
the window.

Needs an X display that does not reset when its last client leaves, a D-Bus
session bus, xdotool, weston and ImageMagick's import:
    xvfb-run -a -s "-noreset" dbus-run-session -- /usr/bin/python3 ThemeContrastTest.py path/to/tallyvox
Screenshots are saved in the directory named by TALLYVOX_SCREENSHOT_DIR, when
it is set.
"""

import collections
import os
import subprocess
import sys
import tempfile

from CalculatorAtspi import (
    KIND_LIST,
    TYPE_LABEL,
    WIDTH_LIST,
    Atspi,
    CalculatorSession,
    EventLog,
    has_state,
    key,
    main,
    pump,
    text_of,
    wait_until,
    walk,
    xdotool,
)
from WaylandTest import Compositor

MINIMUM_CONTRAST = 4.5
# The accessible names of the More group's fields (View > More Views).
MORE_FIELD_NAMES = ["Octal", "Character", "Bytes in memory", "Byte-swapped", "Shortest float"]


def channel(value):
    """An sRGB channel (0 to 255) in linear light."""
    c = value / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def luminance(rgb):
    """Relative luminance of an sRGB colour, from 0 (black) to 1 (white)."""
    r, g, b = rgb
    return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)


def contrast(a, b):
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


class Screen:
    """The X screen's pixels, read with ImageMagick's import as a binary PPM."""

    def __init__(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], check=True,
                              capture_output=True).stdout
        fields = []
        position = 0
        while len(fields) < 4:  # P6, width, height, maximum value
            while data[position:position + 1].isspace():
                position += 1
            if data[position:position + 1] == b"#":
                position = data.index(b"\n", position)
                continue
            end = position
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[position:end])
            position = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"not an 8-bit binary PPM: {fields}")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = data[position + 1:]

    def row(self, y, x, width):
        """The colours of `width` pixels of row `y` from `x`."""
        start = (y * self.width + x) * 3
        line = self.pixels[start:start + width * 3]
        return list(zip(line[0::3], line[1::3], line[2::3]))

    def colours(self, x, y, width, height):
        """Counts the colours of a rectangle of the screen."""
        counts = collections.Counter()
        for row in range(max(y, 0), min(y + height, self.height)):
            start = (row * self.width + max(x, 0)) * 3
            end = (row * self.width + min(x + width, self.width)) * 3
            line = self.pixels[start:end]
            counts.update(zip(line[0::3], line[1::3], line[2::3]))
        return counts


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


class ContrastChecks:
    """The checks, run in each theme. `theme` is the GTK_THEME of the run (None:
    the toolkit's default), `dark` whether its backgrounds are dark."""

    theme = None
    dark = False
    display = "x11"
    # Whether the View menu is opened with Alt+V (weston passes the keys
    # xdotool sends on to the window, but Alt+V opens no menu there).
    menus_by_keyboard = True

    def environment(self):
        return self.with_theme(dict(os.environ))

    def with_theme(self, environment):
        environment.pop("GTK_THEME", None)
        if self.theme is not None:
            environment["GTK_THEME"] = self.theme
        if self._testMethodName == "test_more_views_and_grouped_digits_are_readable" and not self.menus_by_keyboard:
            # Both View items as the window remembers them.
            saved = tempfile.TemporaryDirectory(prefix="tallyvox-contrast-")
            self.addCleanup(saved.cleanup)
            os.makedirs(os.path.join(saved.name, "tallyvox"))
            with open(os.path.join(saved.name, "tallyvox", "tallyvox.conf"), "w") as settings:
                settings.write("[View]\nMoreViews=1\nGroupDigits=1\n")
            environment["XDG_CONFIG_HOME"] = saved.name
        return environment

    def focus_for_typing(self):
        self.focus_window()

    def origin(self):
        """Where the screen shows the origin of the accessible extents."""
        return 0, 0

    def place(self, accessible):
        """(x, y, width, height) of `accessible` on the X screen."""
        extents = accessible.get_extents(Atspi.CoordType.SCREEN)
        x, y = self.origin()
        return x + extents.x, y + extents.y, extents.width, extents.height

    def measure(self, screen, accessible):
        """(background, text, contrast) of what `screen` shows of `accessible`."""
        x, y, width, height = self.place(accessible)
        self.assertGreater(width * height, 0, accessible.get_name())
        counts = screen.colours(x, y, width, height)
        background = counts.most_common(1)[0][0]
        text = max(counts, key=lambda rgb: abs(luminance(rgb) - luminance(background)))
        return background, text, contrast(background, text)

    def check_readable(self, screen, accessible, what):
        background, text, ratio = self.measure(screen, accessible)
        description = (f"{what}: text {hex_colour(text)} on {hex_colour(background)}, "
                       f"contrast {ratio:.2f}:1 in theme {self.theme or 'default'} on {self.display}")
        print(description, file=sys.stderr)
        self.assertGreaterEqual(ratio, MINIMUM_CONTRAST, description)
        if self.dark:
            self.assertLess(luminance(background), 0.2, f"{description}: not a dark background")
        else:
            self.assertGreater(luminance(background), 0.5, f"{description}: not a light background")

    def screenshot(self, name):
        directory = os.environ.get("TALLYVOX_SCREENSHOT_DIR")
        if directory:
            x, y, width, height = self.place(self.frame)
            subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                            os.path.join(directory, name)], check=True)

    def test_equation_and_results_are_readable(self):
        self.focus_for_typing()
        equation = self.find_one("text", "Equation")
        self.assertTrue(wait_until(lambda: equation.get_state_set().contains(Atspi.StateType.FOCUSED)))
        theme = self.display + "-" + (self.theme or "default").replace(":", "-").lower()
        lines = [
            ("-1", {"Int": "-1", "Binary": "0b" + "1" * 32}),
            ("1*(2+3", {"Int": "Equation Error at:", "Binary": "*(2+3"}),
            # With the reason in the row of the Float and uInt fields.
            ("sqr(2)", {"Int": "Equation Error at:", "Binary": "sqr(2)"}),
            # With a note in the strip at the bottom.
            ("2147483647+1", {"Int": "-2147483648"}),
        ]
        # No control is drawn in its hover state. (The caret blinks in the
        # text's colour.)
        xdotool("mousemove", "0", "0")
        for number, (line, expected) in enumerate(lines):
            with self.subTest(line=line):
                key("ctrl+a")
                xdotool("type", "--delay", "50", "--", line)
                self.assertTrue(
                    wait_until(lambda: all(self.field_texts()[n] == t for n, t in expected.items())),
                    self.field_texts(),
                )
                pump(0.3)
                screen = Screen()
                self.check_readable(screen, equation, f"equation {line!r}")
                for name, field in self.fields().items():
                    if text_of(field):
                        self.check_readable(screen, field, f"{name} field {text_of(field)!r}")
                reason = self.find_one("label", "Reason")
                self.assertEqual(has_state(reason, Atspi.StateType.SHOWING), line == "sqr(2)")
                if line == "sqr(2)":
                    self.check_readable(screen, reason, f"reason {text_of(reason)!r}")
                if line == "2147483647+1":
                    notes = wait_until(lambda: self.find("label", "Notes"))
                    self.assertIsNotNone(notes, "no notes")
                    self.assertTrue(wait_until(lambda: has_state(notes, Atspi.StateType.SHOWING)))
                    self.check_readable(screen, notes, f"notes {text_of(notes)!r}")
                    self.check_mark_seen(screen, equation, line.index("+"))
                if number == 0:
                    self.check_readable(screen, self.find_one("label", TYPE_LABEL), TYPE_LABEL)
                    for name in (WIDTH_LIST, KIND_LIST):
                        self.check_readable(screen, self.find_one("combo box", name), name)
                    self.check_readable(screen, self.find_one("push button", "Clear"), "Clear")
                self.screenshot(f"theme-{theme}-{number + 1}.png")


    def test_more_views_and_grouped_digits_are_readable(self):
        # View > More Views and View > Group Digits, by the keyboard (on
        # Wayland, remembered from the settings): the More group's fields and
        # the grouped texts of all ten.
        self.focus_for_typing()
        equation = self.find_one("text", "Equation")
        self.assertTrue(wait_until(lambda: equation.get_state_set().contains(Atspi.StateType.FOCUSED)))
        octal = self.find_one("label", "Octal")
        for mnemonic, item in (("m", "More Views"), ("g", "Group Digits")):
            menu_item = self.find_one("check menu item", item)
            if self.menus_by_keyboard:
                key("alt+v")
                self.assertTrue(wait_until(lambda: has_state(menu_item, Atspi.StateType.SHOWING)), "no View menu")
                key(mnemonic)
            self.assertTrue(wait_until(lambda: has_state(menu_item, Atspi.StateType.CHECKED)), item)
        pump(0.3)
        self.assertTrue(wait_until(lambda: has_state(octal, Atspi.StateType.SHOWING)), "no More group")
        self.assertTrue(wait_until(lambda: equation.get_state_set().contains(Atspi.StateType.FOCUSED)))
        xdotool("mousemove", "0", "0")
        key("ctrl+a")
        xdotool("type", "--delay", "50", "--", "0xDEADBEEF")
        thin = "\u2009"
        self.assertTrue(wait_until(lambda: text_of(octal) == thin.join(["033", "653", "337", "357"])), text_of(octal))
        self.assertEqual(self.field_texts()["Int"], thin.join(["-559", "038", "737"]))
        pump(0.3)
        screen = Screen()
        more = {name: self.find_one("label", name) for name in MORE_FIELD_NAMES}
        for name, field in list(self.fields().items()) + list(more.items()):
            self.assertTrue(text_of(field), name)
            self.check_readable(screen, field, f"{name} field {text_of(field)!r}")
        theme = self.display + "-" + (self.theme or "default").replace(":", "-").lower()
        self.screenshot(f"theme-{theme}-more.png")

    def check_mark_seen(self, screen, equation, offset):
        """The wavy underline under the character at `offset` of the equation:
        reddish pixels under it, the strongest standing out from the field's
        background by at least 2:1 (a line one pixel thin is drawn softened;
        a dark theme's own error red on its dark field reached 1.6:1)."""
        extents = Atspi.Text.get_character_extents(equation, offset, Atspi.CoordType.SCREEN)
        x, y = self.origin()
        counts = screen.colours(x + extents.x - 2, y + extents.y, extents.width + 4, extents.height + 6)
        background = counts.most_common(1)[0][0]
        reds = [rgb for rgb in counts if rgb[0] - max(rgb[1], rgb[2]) > 40]
        description = f"mark under {offset} in theme {self.theme or 'default'} on {self.display}"
        self.assertTrue(reds, f"{description}: no red pixels")
        ratio = max(contrast(rgb, background) for rgb in reds)
        print(f"{description}: contrast {ratio:.2f}:1 on {hex_colour(background)}", file=sys.stderr)
        self.assertGreaterEqual(ratio, 2.0, description)

    def check_cells_readable(self, screen, grid):
        """The bit cells: every colour that fills an area (a cell of each field
        of a float, the gaps between groups) against the digits drawn on them."""
        x, y, width, height = self.place(grid)
        rows = [screen.row(row, x, width) for row in range(y, y + height)]
        counts = collections.Counter(colour for row in rows for colour in row)
        # A fill has a solid block of 5 by 5 pixels; the digits' strokes, the
        # cells' outlines and the anti-aliased edges have none.
        fills = set()
        for top in range(0, height - 4, 2):
            for left in range(0, width - 4, 2):
                colour = rows[top][left]
                if colour not in fills and all(rows[top + dy][left + dx] == colour
                                               for dy in range(5) for dx in range(5)):
                    fills.add(colour)
        main_fill = max(fills, key=lambda colour: counts[colour])
        digits = max(counts, key=lambda rgb: abs(luminance(rgb) - luminance(main_fill)))
        # The frame's background, the mantissa's, the exponent's and the sign's.
        self.assertGreaterEqual(len(fills), 4, [hex_colour(f) for f in fills])
        for fill in sorted(fills):
            ratio = contrast(fill, digits)
            description = (f"bit cells: text {hex_colour(digits)} on {hex_colour(fill)}, contrast {ratio:.2f}:1 "
                           f"in theme {self.theme or 'default'} on {self.display}")
            print(description, file=sys.stderr)
            self.assertGreaterEqual(ratio, MINIMUM_CONTRAST, description)

    def test_bit_panel_is_readable(self):
        focus = EventLog("object:state-changed:focused")
        self.addCleanup(focus.close)
        self.focus_for_typing()
        self.follow_focus(focus, "text 'Equation'")
        # A float, whose sign, exponent and mantissa have colours of their own.
        key("Tab", "Tab")
        self.follow_focus(focus, f"combo box '{KIND_LIST}'")
        self.choose_with_keyboard(KIND_LIST, 2, "Float")
        key("Tab", "Tab")
        self.follow_focus(focus, "text 'Equation'")
        key("ctrl+a")
        xdotool("type", "--delay", "50", "--", "-0.1")
        self.assertTrue(wait_until(lambda: self.field_texts()["Float"] == "-0.100000"), self.field_texts())

        key("ctrl+b")
        grid = wait_until(lambda: self.find("panel", "Bits"))
        self.assertIsNotNone(grid, "Ctrl+B showed no bit panel")
        self.assertTrue(wait_until(lambda: has_state(grid, Atspi.StateType.SHOWING)))
        hex_float = self.find_one("label", "Hex float")
        self.assertTrue(wait_until(lambda: text_of(hex_float) == "-0x1.99999ap-4"), text_of(hex_float))
        xdotool("mousemove", "0", "0")
        pump(0.5)
        screen = Screen()
        self.check_cells_readable(screen, grid)
        # The anatomy lines; a long value is a text that scrolls.
        for name in ("Sign", "Exponent", "Stored exponent", "Significand", "Class", "Exact value", "Hex float", "Ulp"):
            line = [a for a in walk(self.frame) if a.get_name() == name]
            self.assertEqual(len(line), 1, name)
            self.check_readable(screen, line[0], f"{name} line")
        theme = self.display + "-" + (self.theme or "default").replace(":", "-").lower()
        self.screenshot(f"theme-{theme}-bits.png")


class OnWayland:
    """The same checks with the window as a Wayland client of weston, which
    shows it in its window on the X screen."""

    display = "wayland"
    menus_by_keyboard = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.compositor = Compositor()

    @classmethod
    def tearDownClass(cls):
        cls.compositor.stop()
        super().tearDownClass()

    def environment(self):
        return self.with_theme(self.compositor.client_environment())

    def focus_for_typing(self):
        self.compositor.click(self.process.pid, self.find_one("text", "Equation"))

    def origin(self):
        origin = wait_until(lambda: self.compositor.window_origin(self.process.pid))
        self.assertIsNotNone(origin, "weston shows no window of the program")
        return origin


class DefaultTheme(ContrastChecks, CalculatorSession):
    theme = None
    dark = False


class DarkTheme(ContrastChecks, CalculatorSession):
    theme = "Adwaita:dark"
    dark = True


class DefaultThemeOnWayland(OnWayland, DefaultTheme):
    pass


class DarkThemeOnWayland(OnWayland, DarkTheme):
    pass


if __name__ == "__main__":
    main()
