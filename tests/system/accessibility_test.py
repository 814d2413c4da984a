#!/usr/bin/python3
"""Reads the real program through the accessibility bus (AT-SPI), as a screen reader does.

Runs inside a private D-Bus session (dbus-run-session) on an X server ($DISPLAY) and checks
that the program's tree holds the 26 named push buttons and the named display, works the
"Root", "9" and "Equals" buttons through their actions, reads the display's text back, hears
the typed key, the result and the clearing as text changes, each only what changed, switches the appearance by the theme button,
and reads the error box as an alert.

Start-up order, as on a desktop: something holds the X server (a window manager would), the
bus launcher starts the accessibility bus and writes its address to the root window's
AT_SPI_BUS property, the registry answers, and only then does the program start. Qt reads the
address from the root window and connects at once. Without the property, Qt 5 asks the session
bus for the address and may register with the registry before that answer arrives ("Error in
contacting registry ... Not connected to D-Bus server"); the program then never shows up.

Usage: accessibility_test.py <program> <scratch folder>
"""

import os
import re
import signal
import subprocess
import sys
import time

from gi.repository import GLib

PUSH_BUTTON_NAMES = sorted([
    "Clear", "Delete last entry", "Open parenthesis", "Close parenthesis", "Root",
    "7", "8", "9", "Divide", "Natural logarithm",
    "4", "5", "6", "Multiply", "Factorial",
    "1", "2", "3", "Minus", "Power",
    "0", "Decimal point", "Equals", "Plus", "Remainder",
    "Switch to light appearance",
])
BUS_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"
TIMEOUT = 30  # seconds; generous for a sanitizer build on a loaded machine

program, work = sys.argv[1], sys.argv[2]
children = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    log = os.path.join(work, "program.log")
    if os.path.exists(log):
        with open(log, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                print("program: " + line.rstrip("\n"), file=sys.stderr)
    sys.exit(1)


def start(command, **options):
    child = subprocess.Popen(command, **options)
    children.append(child)
    return child


def wait_for(what, test, pump=lambda: None):
    """Calls test() until it returns a true value, which it returns; fails after TIMEOUT.

    An object that goes away while it is read (a closing box) fails one call, not the test."""
    deadline = time.monotonic() + TIMEOUT
    error = ""
    while True:
        pump()
        try:
            value = test()
        except GLib.GError as gone:
            value, error = None, " (last error: %s)" % gone
        if value:
            return value
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what + error)
        time.sleep(0.05)


def bus_launcher():
    with open(BUS_SERVICE, encoding="utf-8") as service:
        return re.search(r"^Exec=(\S+)", service.read(), re.M).group(1)


def root_window_bus_address():
    shown = subprocess.run(["xprop", "-root", "AT_SPI_BUS"], capture_output=True, text=True).stdout
    found = re.search(r'"(.+)"', shown)
    return found.group(1) if found else None


def start_accessibility_bus():
    # Xvfb resets itself, root window properties included, when its last client leaves.
    start(["xprop", "-root", "-spy", "AT_SPI_BUS"], stdout=subprocess.DEVNULL)
    start([bus_launcher(), "--launch-immediately", "--a11y=1"],
          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the accessibility bus address on the root window", root_window_bus_address)


def tree(accessible):
    yield accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from tree(child)


def main():
    start_accessibility_bus()

    import pyatspi  # only once the bus is up: it looks for the bus when it is first used

    def pump():
        while GLib.MainContext.default().iteration(False):
            pass

    desktop = pyatspi.Registry.getDesktop(0)
    desktop.childCount  # starts the registry and waits for its answer

    heard = []  # text changes of the display, as (kind, start, length, text)

    def on_text_changed(event):
        if event.source.name == "Expression":
            kind = event.type.split(":")[-1]
            heard.append((kind, event.detail1, event.detail2, event.any_data))

    pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")

    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                       QT_LOGGING_RULES="qt.accessibility.atspi=true")
    with open(os.path.join(work, "program.log"), "w") as log:
        veskaro = start([program], env=environment, stdout=log, stderr=subprocess.STDOUT)

    def application():
        if veskaro.poll() is not None:
            fail("the program exited with status %d" % veskaro.returncode)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == veskaro.pid:
                return app
        return None

    app = wait_for("the program in the accessibility tree", application, pump)

    def controls():
        found = list(tree(app))
        buttons = [a for a in found if a.getRole() == pyatspi.ROLE_PUSH_BUTTON]
        displays = [a for a in found if a.name == "Expression"]
        return (buttons, displays) if len(buttons) >= 26 and displays else None

    buttons, displays = wait_for("the window's controls", controls, pump)
    names = sorted(button.name for button in buttons)
    if names != PUSH_BUTTON_NAMES:
        fail("push buttons named %s" % names)
    if len(displays) != 1 or displays[0].getRole() != pyatspi.ROLE_TEXT:
        fail("no single text named 'Expression'")
    display = displays[0].queryText()
    by_name = {button.name: button for button in buttons}

    def press(name):
        action = by_name[name].queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if "Press" not in names:
            fail("'%s' has the actions %s" % (name, names))
        action.doAction(names.index("Press"))

    def shows(text):
        wait_for("the display to read '%s'" % text, lambda: display.getText(0, -1) == text, pump)

    def hears(change):
        wait_for("the change %s" % (change,), lambda: change in heard, pump)

    press("Root")
    shows("2 \u221a ")
    del heard[:]
    press("9")
    shows("2 \u221a 9")
    # A key hands on the characters it added, not the whole text again.
    hears(("insert", 4, 1, "9"))
    if any(change[0] == "delete" for change in heard):
        fail("'9' removed text: %s" % heard)
    for before in ("2 \u221a 9", "3"):
        del heard[:]
        press("Equals")
        shows("3")
        hears(("insert", 0, 1, "3"))
        print("Equals on %s: %s" % (before, heard))
    press("Switch to light appearance")
    wait_for("the theme button's new name",
             lambda: by_name["Switch to light appearance"].name == "Switch to dark appearance", pump)
    del heard[:]
    press("Clear")
    shows("")
    # The removed characters as they were, not spaces.
    hears(("delete", 0, 1, "3"))
    print("Clear on 3:", heard)

    # A failure opens the error box, an alert, whose text a screen reader reads out.
    def alert():
        windows = [app.getChildAtIndex(i) for i in range(app.childCount)]
        return next((w for w in windows if w is not None and w.getRole() == pyatspi.ROLE_ALERT), None)

    for key in ("5", "Divide", "0"):
        press(key)
    shows("5 \u00f7 0")
    press("Equals")
    box = wait_for("the error box", alert, pump)
    texts = [a.name for a in tree(box)]
    if not any(text.startswith("Invalid expression:") for text in texts):
        fail("the error box reads %s" % texts)
    print("The error box reads:", texts)
    by_name.update((a.name, a) for a in tree(box) if a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    press("OK")
    wait_for("the error box to close", lambda: alert() is None, pump)
    shows("5 \u00f7 0")


try:
    main()
finally:
    for child in reversed(children):
        if child.poll() is None:
            child.send_signal(signal.SIGTERM)
            try:
                child.wait(10)
            except subprocess.TimeoutExpired:
                child.kill()
print("PASS: a screen reader finds every control by name, presses keys and hears the result")
