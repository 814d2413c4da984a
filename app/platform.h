#pragma once

#include <QByteArray>

// Which platform Qt will start, told before the application object exists, so that nothing is
// asked of a desktop the program will not use.
namespace platform {

enum class Kind { wayland, x11, other };

// The platform Qt starts from `plugins`, a list as -platform or QT_QPA_PLATFORM takes it
// ("wayland;xcb", "xcb:option", "offscreen"): Qt tries the names in turn and keeps the first that
// starts. A Wayland name starts where the compositor's socket is (wayland_socket_found); "xcb"
// where an X display is named (`display`, else DISPLAY). Any other name (offscreen, minimal, ...)
// counts as starting. `other` as well when no name can start.
Kind to_start(const QByteArray& plugins, const QByteArray& display);

// Whether the Wayland client library finds a compositor's socket where it looks: WAYLAND_SOCKET,
// or WAYLAND_DISPLAY ("wayland-0" when unset) in XDG_RUNTIME_DIR unless the name is a path.
bool wayland_socket_found();

}  // namespace platform
