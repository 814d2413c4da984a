#include "bus_wire.h"

#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>

namespace bus_wire {

namespace {

// Larger than any message a bus may send (libdbus refuses those over 128 MiB).
constexpr qint64 kLargestMessage = qint64(128) << 20;
// A line of the authentication is short; a bus that sends more without an end of line is no bus.
constexpr int kLongestLine = 16384;

// A connected socket, written and read against one deadline for the whole exchange.
class Wire {
  public:
    Wire(int fd, Clock::time_point deadline) : fd(fd), deadline(deadline) {}

    bool send(const QByteArray& bytes) {
        qint64 sent = 0;
        while (sent < bytes.size()) {
            if (!ready(POLLOUT)) return false;
            const ssize_t count =
                ::send(fd, bytes.constData() + sent, std::size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (count < 0 && errno != EAGAIN && errno != EINTR) return false;
            if (count > 0) sent += count;
        }
        return true;
    }

    // One line of the authentication, without its "\r\n"; null when none came whole in time.
    QByteArray line() {
        int end = -1;
        while ((end = received.indexOf("\r\n")) < 0) {
            if (received.size() > kLongestLine || !receive()) return {};
        }
        QByteArray text = received.left(end);
        received.remove(0, end + 2);
        return text.isNull() ? QByteArray("") : text;
    }

    // The type of the next whole message (1 call, 2 return, 3 error, 4 signal); 0 when none came
    // whole in time, or the bytes are no message.
    int message() {
        while (received.size() < 16) {
            if (!receive()) return 0;
        }
        const qint64 size = message_size(received.left(16));
        if (size == 0) return 0;
        while (received.size() < size) {
            if (!receive()) return 0;
        }
        const int type = static_cast<unsigned char>(received.at(1));
        received.remove(0, int(size));
        return type;
    }

  private:
    bool ready(short events) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd watched{fd, events, 0};
            const int count = ::poll(&watched, 1, int(left.count()) + 1);
            if (count > 0) return true;
            if (count < 0 && errno != EINTR) return false;
        }
    }

    // Reads what has come; false on a time-out, an error or the connection closed.
    bool receive() {
        if (!ready(POLLIN)) return false;
        char buffer[4096];
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count > 0) received.append(buffer, int(count));
        return count > 0 || (count < 0 && (errno == EAGAIN || errno == EINTR));
    }

    const int fd;
    const Clock::time_point deadline;
    QByteArray received;
};

// This process's user id as the authentication names it: its decimal digits.
QByteArray user_id() { return QByteArray::number(qulonglong(::getuid())); }

// The user's home folder, where the bus's cookies are kept.
QByteArray home_folder() {
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found != nullptr)
        return found->pw_dir;
    return qgetenv("HOME");
}

// The answer to a DBUS_COOKIE_SHA1 challenge ("<context> <cookie id> <challenge>", decoded): proves
// that this user can read the bus's cookie of that id. Null when the challenge or cookie is wrong.
QByteArray cookie_answer(const QByteArray& challenge) {
    const QList<QByteArray> parts = challenge.split(' ');
    if (parts.size() != 3 || parts[0].isEmpty() || parts[0].contains('/') || parts[0].startsWith('.'))
        return {};
    QFile keyring(QFile::decodeName(home_folder() + "/.dbus-keyrings/" + parts[0]));
    if (!keyring.open(QIODevice::ReadOnly)) return {};
    // Each line: "<id> <time made> <cookie>".
    for (const QByteArray& line : keyring.readAll().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() != 3 || fields[0] != parts[1]) continue;
        quint32 random[4];
        QRandomGenerator::system()->fillRange(random);
        const QByteArray own = QByteArray(reinterpret_cast<const char*>(random), sizeof random).toHex();
        const QByteArray proof =
            QCryptographicHash::hash(parts[2] + ':' + own + ':' + fields[2], QCryptographicHash::Sha1)
                .toHex();
        return own + ' ' + proof;
    }
    return {};
}

// One mechanism tried: true when the bus said OK, with `rejected` the mechanisms it offers instead
// when it said REJECTED.
bool authenticate(Wire& wire, const QByteArray& mechanism, QList<QByteArray>& rejected) {
    QByteArray start = "AUTH " + mechanism;
    if (mechanism == "EXTERNAL" || mechanism == "DBUS_COOKIE_SHA1") start += ' ' + user_id().toHex();
    if (mechanism == "ANONYMOUS") start += ' ' + QByteArray("veskaro").toHex();
    if (!wire.send(start + "\r\n")) return false;
    for (;;) {
        const QByteArray answer = wire.line();
        if (answer.startsWith("OK ")) return true;
        if (answer.startsWith("REJECTED")) {
            rejected = answer.mid(int(sizeof "REJECTED")).split(' ');
            return false;
        }
        if (mechanism != "DBUS_COOKIE_SHA1" || !answer.startsWith("DATA ")) return false;
        const QByteArray reply = cookie_answer(QByteArray::fromHex(answer.mid(5)));
        if (reply.isNull() || !wire.send("DATA " + reply.toHex() + "\r\n")) return false;
    }
}

// Appends `count` zero bytes' worth of padding so that `message` ends on a multiple of `alignment`.
void align(QByteArray& message, int alignment) {
    while (message.size() % alignment != 0) message.append('\0');
}

void append_u32(QByteArray& message, quint32 value) {
    for (int shift = 0; shift < 32; shift += 8) message.append(char((value >> shift) & 0xff));
}

}  // namespace

QByteArray hello_call() {
    // Header: little-endian, a method call, no flags, version 1, no body, serial 1.
    QByteArray message("l\x01\x00\x01", 4);
    append_u32(message, 0);
    append_u32(message, 1);
    QByteArray fields;
    const auto field = [&fields](char code, char type, const QByteArray& value) {
        align(fields, 8);
        fields.append(code).append('\x01').append(type).append('\0');
        append_u32(fields, quint32(value.size()));
        fields.append(value).append('\0');
    };
    field(1, 'o', "/org/freedesktop/DBus");  // path
    field(6, 's', "org.freedesktop.DBus");   // destination
    field(2, 's', "org.freedesktop.DBus");   // interface
    field(3, 's', "Hello");                  // member
    append_u32(message, quint32(fields.size()));
    message.append(fields);
    align(message, 8);
    return message;
}

qint64 message_size(const QByteArray& header) {
    if (header.size() < 16 || header.at(3) != 1) return 0;
    const bool little = header.at(0) == 'l';
    if (!little && header.at(0) != 'B') return 0;
    const auto u32 = [&header, little](int at) {
        quint64 value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = quint64(static_cast<unsigned char>(header.at(at + (little ? 3 - i : i))));
            value = value << 8 | byte;
        }
        return value;
    };
    const quint64 fields = (u32(12) + 7) / 8 * 8;
    const quint64 size = 16 + fields + u32(4);
    return size <= quint64(kLargestMessage) ? qint64(size) : 0;
}

bool opens(int fd, bool unix_socket, Clock::time_point deadline) {
    Wire wire(fd, deadline);
    // A NUL byte first (where credentials would go), then the mechanisms in libdbus's order.
    if (!wire.send(QByteArray(1, '\0'))) return false;
    QList<QByteArray> offered;
    bool authenticated = authenticate(wire, "EXTERNAL", offered);
    for (const char* mechanism : {"DBUS_COOKIE_SHA1", "ANONYMOUS"}) {
        if (authenticated || !offered.contains(mechanism)) continue;
        authenticated = authenticate(wire, mechanism, offered);
    }
    if (!authenticated) return false;
    if (unix_socket) {
        // Answered AGREE_UNIX_FD, or ERROR by a bus that cannot pass them: either is an answer.
        if (!wire.send("NEGOTIATE_UNIX_FD\r\n") || wire.line().isNull()) return false;
    }
    if (!wire.send("BEGIN\r\n" + hello_call())) return false;
    // The bus's first messages: the reply to Hello (or an error), perhaps after a signal.
    for (;;) {
        const int type = wire.message();
        if (type == 0) return false;
        if (type == 2 || type == 3) return true;
    }
}

}  // namespace bus_wire
