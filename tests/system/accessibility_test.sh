#!/usr/bin/env bash
# The real program read through the accessibility bus, as a screen reader reads it: on a virtual
# X server, in a private D-Bus session (see accessibility_test.py).
# Usage: accessibility_test.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/harness.sh"

start_xvfb
# The session bus of the caller, if any, is left alone: the test runs on its own.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
dbus-run-session -- /usr/bin/python3 "$top/tests/system/accessibility_test.py" "$build/veskaro" "$work"
