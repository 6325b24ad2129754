#!/usr/bin/env python3
"""The window program started where no session bus is set up, as from a script on a virtual display.

Where none can be reached, the window starts as anywhere else, and says nothing about it. Where dbus-launch
can start a session bus for the display, the D-Bus library still gets to run it: the program leaves the
session bus alone wherever one can be reached. (Which places count is tested in SessionBusTest.cpp, what
skipping the attempt saves in docs/performance.md.)
Usage: SessionBusStartTest.py path/to/tallyvox [unittest options]
"""

import os
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = None

# A stand-in for dbus-launch: notes its arguments, then fails as one that finds no bus would.
LAUNCHER = '#!/bin/sh\necho "$@" > "$TALLYVOX_TEST_LAUNCHER_RAN.part" && mv "$TALLYVOX_TEST_LAUNCHER_RAN.part" "$TALLYVOX_TEST_LAUNCHER_RAN"\nexit 1\n'


def environment_without_session_bus(folder):
    """This process's environment without any way to a session bus, and with the program's saved
    settings and history in `folder`."""
    environment = dict(os.environ)
    for variable in ("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR", "AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE"):
        environment.pop(variable, None)
    environment["XDG_CONFIG_HOME"] = os.path.join(folder, "config")
    environment["XDG_STATE_HOME"] = os.path.join(folder, "state")
    return environment


class StartWithoutSessionBus(unittest.TestCase):
    @unittest.skipIf(os.access("/usr/bin/dbus-launch", os.X_OK), "dbus-launch is installed")
    def test_window_shows_and_says_nothing_where_no_bus_can_be_reached(self):
        with tempfile.TemporaryDirectory(prefix="tallyvox-bus-") as folder:
            environment = environment_without_session_bus(folder)
            environment["PATH"] = folder  # no dbus-launch on it
            process = subprocess.Popen([PROGRAM], env=environment, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, text=True)
            try:
                shown = subprocess.run(
                    ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(process.pid), "--name",
                     "^Tallyvox$"], capture_output=True, text=True, timeout=60)
            finally:
                process.terminate()
                out, err = process.communicate(timeout=30)
            self.assertTrue(shown.stdout.split(), "the window was not shown")
            self.assertEqual((out, err), ("", ""))

    @unittest.skipIf(os.access("/usr/bin/dbus-launch", os.X_OK), "the D-Bus library runs the installed dbus-launch first")
    def test_dbus_launch_on_the_path_is_still_run(self):
        with tempfile.TemporaryDirectory(prefix="tallyvox-bus-") as folder:
            ran = os.path.join(folder, "ran")
            launcher = os.path.join(folder, "dbus-launch")
            with open(launcher, "w") as file:
                file.write(LAUNCHER)
            os.chmod(launcher, 0o755)
            environment = environment_without_session_bus(folder)
            environment["PATH"] = folder + os.pathsep + environment.get("PATH", "/usr/bin:/bin")
            environment["TALLYVOX_TEST_LAUNCHER_RAN"] = ran
            process = subprocess.Popen([PROGRAM], env=environment)
            try:
                deadline = time.monotonic() + 60
                while not os.path.exists(ran) and process.poll() is None and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertIsNone(process.poll(), "the program ended")
            finally:
                process.terminate()
                process.wait(30)
            self.assertTrue(os.path.exists(ran), "dbus-launch was not run")
            with open(ran) as file:
                self.assertIn("--autolaunch", file.read())


if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit(f"usage: {sys.argv[0]} path/to/tallyvox [unittest options]")
    PROGRAM = sys.argv.pop(1)
    unittest.main(verbosity=2)
