#include "session_bus.h"

#include <netdb.h>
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

// Connects to `address` and sends the first line of a client's authentication; any answer at all
// within `deadline` counts, the bus closing the connection included.
Greeting greet(const sockaddr* address, socklen_t length, std::chrono::milliseconds deadline) {
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return Greeting::refused;
    const auto wait_for = [fd, deadline](short events) {
        pollfd watched{fd, events, 0};
        int ready = 0;
        do {
            ready = ::poll(&watched, 1, int(deadline.count()));
        } while (ready < 0 && errno == EINTR);
        return ready == 1;
    };
    Greeting greeting = Greeting::refused;
    if (::connect(fd, address, length) == 0 || errno == EAGAIN || errno == EINPROGRESS) {
        int failure = 0;
        socklen_t size = sizeof failure;
        if (!wait_for(POLLOUT)) {
            greeting = Greeting::silent;  // a TCP connection never made
        } else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0) {
            // A NUL byte, then the EXTERNAL mechanism with this user's id in hexadecimal.
            const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " +
                                     QByteArray::number(qulonglong(::getuid())).toHex() + "\r\n";
            // A bus that answered and closed the connection before the line went out makes the
            // send fail: that too is an answer, at once.
            const bool sent =
                ::send(fd, hello.constData(), std::size_t(hello.size()), MSG_NOSIGNAL) == hello.size();
            greeting = !sent || wait_for(POLLIN) ? Greeting::answered : Greeting::silent;
        }  // else refused, as libdbus finds it: at once
    }
    ::close(fd);
    return greeting;
}

// The Unix socket named by `name` (abstract when `abstract`).
Greeting greet_unix(const QByteArray& name, bool abstract, std::chrono::milliseconds deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int offset = abstract ? 1 : 0;  // an abstract name starts with a NUL
    if (name.isEmpty() || std::size_t(name.size() + offset) >= sizeof address.sun_path)
        return Greeting::refused;
    std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(offset + name.size()));
    return greet(reinterpret_cast<const sockaddr*>(&address), length, deadline);
}

// A TCP address ("tcp:host=...,port=..."): each address the host has, in turn, as libdbus does.
Greeting greet_tcp(const QByteArray& entry, std::chrono::milliseconds deadline) {
    QByteArray host = value_of(entry, "host");
    if (host.isEmpty()) host = "localhost";
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), value_of(entry, "port").constData(), &hints, &found) != 0) {
        return Greeting::refused;
    }
    Greeting greeting = Greeting::refused;
    for (const addrinfo* each = found; each != nullptr && greeting == Greeting::refused;
         each = each->ai_next) {
        greeting = greet(each->ai_addr, each->ai_addrlen, deadline);
    }
    ::freeaddrinfo(found);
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
        Greeting greeting = Greeting::refused;
        if (entry.startsWith("unix:")) {
            const QByteArray path = value_of(entry, "path");
            const QByteArray abstract = value_of(entry, "abstract");
            if (path.isNull() && abstract.isNull()) return true;  // a runtime or temporary directory
            greeting = greet_unix(path.isNull() ? abstract : path, path.isNull(), deadline);
        } else if (entry.startsWith("tcp:") || entry.startsWith("nonce-tcp:")) {
            greeting = greet_tcp(entry, deadline);
        } else if (!entry.isEmpty()) {
            return true;  // another transport: not looked at
        }
        switch (greeting) {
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
