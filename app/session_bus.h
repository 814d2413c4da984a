#pragma once

#include <QByteArray>
#include <chrono>

// The desktop's session bus, looked at before Qt uses it. Qt asks the session bus on the GUI
// thread while the window is built (Qt 5's X11 platform, for one, asks whether a global menu
// service runs when the first menu bar is made, and the accessibility bridge asks where the
// accessibility bus is), and libdbus waits without a deadline while a bus has not finished the
// opening of a connection: a bus that accepts connections and then stalls at any step would keep
// the window from ever appearing.
namespace session_bus {

// The session bus's address as libdbus decides it: DBUS_SESSION_BUS_ADDRESS when it is set and not
// empty; else the "bus" socket in XDG_RUNTIME_DIR when that is a socket of this user's (the
// folder's name taken as it is, relative or not); else "autolaunch:".
QByteArray address();

struct Look {
    enum class Bus {
        none,      // nothing to connect to: libdbus fails at once and Qt goes on without a bus
        answered,  // a bus finished the opening of a connection in time
        stalled,   // something was reached and did not finish it in time (or closed it)
    };
    Bus bus = Bus::none;
    // For an answered autolaunch: the address of the bus the launcher gave.
    QByteArray launched;
};

// Connects to `address` (libdbus's form: "unix:path=...", "unix:abstract=...", "tcp:host=...",
// "nonce-tcp:...", "unixexec:path=...", "autolaunch:", several separated by ';'), trying each in
// turn while one cannot be reached, as libdbus does, and makes the whole opening of a connection
// that Qt's first call will make (libdbus's bus_wire exchange), all within `deadline`. A program
// it starts (unixexec, the autolaunch launcher) is ended and waited for before it returns.
Look look(const QByteArray& address, std::chrono::milliseconds deadline);

// Points Qt at no session bus when the session bus does not finish the opening of a connection
// within `deadline`, so that each of Qt's calls to it fails at once instead of waiting for ever,
// and says so in one line on the terminal; points it at the bus an autolaunch started. Returns
// whether it went on without the bus.
bool leave_if_silent(std::chrono::milliseconds deadline);

}  // namespace session_bus
