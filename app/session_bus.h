#pragma once

#include <QByteArray>
#include <chrono>

// The desktop's session bus, looked at before Qt uses it. Qt asks the session bus on the GUI
// thread while the window is built (Qt 5's X11 platform, for one, asks whether a global menu
// service runs when the first menu bar is made, and the accessibility bridge asks where the
// accessibility bus is), and libdbus waits without a deadline while a bus has not answered its
// greeting: a bus that accepts connections and never answers would keep the window from ever
// appearing.
namespace session_bus {

// The address libdbus connects to for the session bus: DBUS_SESSION_BUS_ADDRESS, else the "bus"
// socket in XDG_RUNTIME_DIR when there is one; empty when neither.
QByteArray address();

// Whether the bus at `address` (libdbus's form: "unix:path=...", "unix:abstract=...",
// "tcp:host=...,port=...", several separated by ';', tried in turn) answers the greeting of a new
// connection within `deadline` (twice that for a TCP connection that is slow to be made).
// True as well for an address this cannot look at (another transport) and for one that refuses at
// once: libdbus fails there without waiting.
bool answers(const QByteArray& address, std::chrono::milliseconds deadline);

// Points Qt at no session bus when the session bus does not answer within `deadline`, so that
// each of Qt's calls to it fails at once instead of waiting for ever, and says so in one line on
// the terminal. Returns whether it did.
bool leave_if_silent(std::chrono::milliseconds deadline);

}  // namespace session_bus
