/*
 * Predicts the platform from environment variables and one file lookup, without connecting to
 * anything. The list is walked in order, and a Wayland or X11 name that cannot start gives way to
 * the next.
 */
#include "platform.h"

#include <QFileInfo>
#include <QString>

namespace platform {

bool wayland_socket_found() {
    if (qEnvironmentVariableIsSet("WAYLAND_SOCKET")) return true;
    QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty()) name = QStringLiteral("wayland-0");
    if (!name.startsWith(QLatin1Char('/'))) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // An unset or relative runtime folder means no socket, even with a display name set.
        if (!runtime.startsWith(QLatin1Char('/'))) return false;
        name = runtime + QLatin1Char('/') + name;
    }
    return QFileInfo::exists(name);
}

Kind to_start(const QByteArray& plugins, const QByteArray& display) {
    for (const QByteArray& entry : plugins.split(';')) {
        // Qt reads the name before any ':' and its options, in any case.
        const QByteArray name = entry.split(':').first().toLower();
        if (name.startsWith("wayland")) {
            if (wayland_socket_found()) return Kind::wayland;
        } else if (name == "xcb") {
            if (!display.isEmpty() || !qgetenv("DISPLAY").isEmpty()) return Kind::x11;
        } else if (!name.isEmpty()) {
            // Ends the search: in "offscreen;xcb" the second name is never looked at.
            return Kind::other;
        }
    }
    return Kind::other;
}

}  // namespace platform
