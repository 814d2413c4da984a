#pragma once

#include <QByteArray>
#include <chrono>

// The opening of a D-Bus connection as libdbus makes it, spoken on a socket the caller connected:
// the authentication (EXTERNAL, else DBUS_COOKIE_SHA1 or ANONYMOUS where the bus asks for them),
// the passing of Unix file descriptors where the socket can carry them, BEGIN, the Hello call and
// its reply. Qt's first call to a bus makes this same exchange and waits without a deadline while
// the bus does not finish it.
namespace bus_wire {

using Clock = std::chrono::steady_clock;

// Whether the bus on the connected socket `fd` (a stream; `unix_socket` when it is a Unix one)
// finishes the whole exchange by `deadline`. False when it stalls at any step, closes the
// connection, or says something no bus says. `fd` stays open.
bool opens(int fd, bool unix_socket, Clock::time_point deadline);

// The Hello call to the bus as the first message of a connection (serial 1), little-endian.
QByteArray hello_call();

// The number of bytes of the whole message whose fixed 16-byte header starts `header` (either byte
// order); 0 when those bytes are no message header.
qint64 message_size(const QByteArray& header);

}  // namespace bus_wire
