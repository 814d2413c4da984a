#include "session_bus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFileInfo>
#include <QList>
#include <QString>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace session_bus {

namespace {

// A libdbus address's value with its %XX escapes undone.
QByteArray unescaped(const QByteArray& value) { return QByteArray::fromPercentEncoding(value); }

// The value of `key` in one address entry ("unix:path=/run/bus,guid=..."); null when absent.
QByteArray value_of(const QByteArray& entry, const QByteArray& key) {
    const int colon = entry.indexOf(':');
    for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
        if (pair.startsWith(key + '=')) return unescaped(pair.mid(key.size() + 1));
    }
    return {};
}

enum class Greeting { answered, silent, refused };

// Connects to the Unix socket named by `path` (abstract when `abstract`) and sends the first line
// of a client's authentication; any answer at all within `deadline` counts.
Greeting greet(const QByteArray& path, bool abstract, std::chrono::milliseconds deadline) {
    sockaddr_un socket_address{};
    socket_address.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
    if (path.isEmpty() || std::size_t(path.size() + offset) >= sizeof socket_address.sun_path) {
        return Greeting::refused;
    }
    std::memcpy(socket_address.sun_path + offset, path.constData(), std::size_t(path.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(offset + path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Greeting::refused;
    Greeting greeting = Greeting::refused;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&socket_address), length) == 0 || errno == EAGAIN) {
        // A NUL byte, then the EXTERNAL mechanism with this user's id in hexadecimal.
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " +
                                 QByteArray::number(qulonglong(::getuid())).toHex() + "\r\n";
        pollfd watched{fd, POLLOUT, 0};
        const bool writable = ::poll(&watched, 1, int(deadline.count())) == 1 && (watched.revents & POLLOUT);
        greeting = Greeting::silent;
        if (writable &&
            ::send(fd, hello.constData(), std::size_t(hello.size()), MSG_NOSIGNAL) == hello.size()) {
            watched = pollfd{fd, POLLIN, 0};
            int ready = 0;
            do {
                ready = ::poll(&watched, 1, int(deadline.count()));
            } while (ready < 0 && errno == EINTR);
            if (ready == 1) greeting = Greeting::answered;  // a line, or the bus closing: no wait
        }
    }
    ::close(fd);
    return greeting;
}

}  // namespace

QByteArray address() {
    if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")) return qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && QFileInfo(QString::fromLocal8Bit(runtime + "/bus")).exists()) {
        return "unix:path=" + runtime + "/bus";
    }
    return {};
}

bool answers(const QByteArray& address, std::chrono::milliseconds deadline) {
    for (const QByteArray& entry : address.split(';')) {
        if (!entry.startsWith("unix:")) {
            if (entry.isEmpty()) continue;
            return true;  // another transport: not looked at
        }
        const QByteArray path = value_of(entry, "path");
        const QByteArray abstract = value_of(entry, "abstract");
        if (path.isNull() && abstract.isNull()) return true;  // a runtime or temporary directory
        switch (greet(path.isNull() ? abstract : path, path.isNull(), deadline)) {
            case Greeting::answered:
                return true;
            case Greeting::silent:
                return false;
            case Greeting::refused:
                break;  // libdbus tries the next one
        }
    }
    return true;
}

bool leave_if_silent(std::chrono::milliseconds deadline) {
    const QByteArray bus = address();
    if (bus.isEmpty() || answers(bus, deadline)) return false;
    // A socket that is never there: libdbus fails to connect at once, and Qt goes on without a bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veskaro-session-bus-did-not-answer");
    std::fprintf(stderr, "veskaro: the session bus did not answer within %lld ms; going on without it\n",
                 static_cast<long long>(deadline.count()));
    return true;
}

}  // namespace session_bus
