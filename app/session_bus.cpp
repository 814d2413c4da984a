#include "session_bus.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bus_wire.h"

extern char** environ;

namespace session_bus {

namespace {

using bus_wire::Clock;
using Bus = Look::Bus;

// Where libdbus finds its autolaunch launcher (Debian's dbus-x11), and the machine's id it passes.
constexpr char kLauncher[] = "/usr/bin/dbus-launch";
constexpr const char* kMachineIds[] = {"/var/lib/dbus/machine-id", "/etc/machine-id"};

// One entry of an address: "method:key=value,key=value", each value with its %XX escapes undone.
struct Entry {
    QByteArray method;
    QList<std::pair<QByteArray, QByteArray>> values;

    explicit Entry(const QByteArray& text) {
        const int colon = text.indexOf(':');
        method = text.left(colon);
        if (colon < 0) return;
        for (const QByteArray& pair : text.mid(colon + 1).split(',')) {
            const int equals = pair.indexOf('=');
            if (equals > 0)
                values.append({pair.left(equals), QByteArray::fromPercentEncoding(pair.mid(equals + 1))});
        }
    }
    // The value of `key`; null when absent.
    QByteArray operator[](const QByteArray& key) const {
        for (const auto& [name, value] : values) {
            if (name == key) return value;
        }
        return {};
    }
};

// A socket connected to `address` by the deadline, or -1 (refused, or never made).
int connected(const sockaddr* address, socklen_t length, Clock::time_point deadline, bool& in_time) {
    in_time = true;
    const int fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, address, length) == 0) return fd;
    if (errno == EAGAIN || errno == EINPROGRESS) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{fd, POLLOUT, 0};
        int failure = 0;
        socklen_t size = sizeof failure;
        if (left.count() > 0 && ::poll(&watched, 1, int(left.count()) + 1) == 1) {
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) == 0 && failure == 0) return fd;
        } else {
            in_time = false;  // a connection not made in time: libdbus would still be waiting
        }
    }
    ::close(fd);
    return -1;
}

// The opening made on the socket `fd` (closed here); `fd` -1 means nothing was reached.
Bus open_on(int fd, bool in_time, bool unix_socket, Clock::time_point deadline) {
    if (fd < 0) return in_time ? Bus::none : Bus::stalled;
    const bool opened = bus_wire::opens(fd, unix_socket, deadline);
    ::close(fd);
    return opened ? Bus::answered : Bus::stalled;
}

Bus look_unix(const Entry& entry, Clock::time_point deadline) {
    const QByteArray path = entry["path"];
    const QByteArray abstract = entry["abstract"];
    // A listening address (dir, tmpdir, runtime) is nothing a client can reach.
    const QByteArray& name = path.isNull() ? abstract : path;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int offset = path.isNull() ? 1 : 0;  // an abstract name starts with a NUL
    if (name.isEmpty() || std::size_t(name.size() + offset) >= sizeof address.sun_path) return Bus::none;
    std::memcpy(address.sun_path + offset, name.constData(), std::size_t(name.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(offset + name.size()));
    bool in_time = true;
    const int fd = connected(reinterpret_cast<const sockaddr*>(&address), length, deadline, in_time);
    return open_on(fd, in_time, true, deadline);
}

// TCP ("tcp:host=...,port=...,family=..."), each address the host has in turn; "nonce-tcp:" first
// sends the 16 bytes of its nonce file.
Bus look_tcp(const Entry& entry, Clock::time_point deadline) {
    QByteArray nonce;
    if (entry.method == "nonce-tcp") {
        QFile file(QFile::decodeName(entry["noncefile"]));
        if (!file.open(QIODevice::ReadOnly) || (nonce = file.read(16)).size() != 16) return Bus::none;
    }
    QByteArray host = entry["host"];
    if (host.isEmpty()) host = "localhost";
    addrinfo hints{};
    const QByteArray family = entry["family"];
    hints.ai_family = family == "ipv4" ? AF_INET : family == "ipv6" ? AF_INET6 : AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), entry["port"].constData(), &hints, &found) != 0) return Bus::none;
    Bus bus = Bus::none;
    for (const addrinfo* each = found; each != nullptr && bus == Bus::none; each = each->ai_next) {
        bool in_time = true;
        const int fd = connected(each->ai_addr, each->ai_addrlen, deadline, in_time);
        if (fd >= 0 && !nonce.isEmpty() &&
            ::send(fd, nonce.constData(), std::size_t(nonce.size()), MSG_NOSIGNAL) != nonce.size()) {
            ::close(fd);
            return Bus::stalled;
        }
        bus = open_on(fd, in_time, false, deadline);
    }
    ::freeaddrinfo(found);
    return bus;
}

// A program started for the look, with its standard input and output on `io` (-1: output to a
// pipe read through `output`); ended with SIGKILL and waited for when the look is over.
class Started {
  public:
    Started(const QByteArray& path, const QList<QByteArray>& arguments, int io) {
        int pipe_ends[2] = {-1, -1};
        if (io < 0 && ::pipe2(pipe_ends, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (io >= 0) {
            posix_spawn_file_actions_adddup2(&actions, io, STDIN_FILENO);
            posix_spawn_file_actions_adddup2(&actions, io, STDOUT_FILENO);
        } else {
            posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
        }
        std::vector<char*> argv;
        for (const QByteArray& argument : arguments) argv.push_back(const_cast<char*>(argument.constData()));
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid, path.constData(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (io < 0) {
            ::close(pipe_ends[1]);
            output = pipe_ends[0];
        }
    }
    ~Started() {
        if (output >= 0) ::close(output);
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    pid_t pid = -1;
    int output = -1;
};

// "unixexec:path=...,argv0=...,argv1=...": the program, found on PATH, talks on its standard input
// and output, one end of a socket pair.
Bus look_unixexec(const Entry& entry, Clock::time_point deadline) {
    const QByteArray path = entry["path"];
    if (path.isEmpty()) return Bus::none;
    QList<QByteArray> arguments{entry["argv0"].isNull() ? path : entry["argv0"]};
    for (int i = 1; !entry["argv" + QByteArray::number(i)].isNull(); ++i)
        arguments << entry["argv" + QByteArray::number(i)];
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return Bus::none;
    const Started program(path, arguments, ends[1]);
    ::close(ends[1]);
    if (program.pid <= 0) {
        ::close(ends[0]);
        return Bus::none;
    }
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    return open_on(ends[0], true, true, deadline);
}

// libdbus's autolaunch: its launcher, given the machine's id, prints the address of the bus it
// found or started for this X display (with --binary-syntax: up to a NUL).
QByteArray launched_address(Clock::time_point deadline, bool& in_time) {
    in_time = true;
    // Without an X display or the launcher, libdbus fails at once.
    if (qgetenv("DISPLAY").isEmpty() || ::access(kLauncher, X_OK) != 0) return {};
    QByteArray machine;
    for (const char* file : kMachineIds) {
        QFile id(QString::fromLatin1(file));
        if (machine.isEmpty() && id.open(QIODevice::ReadOnly)) machine = id.readAll().trimmed();
    }
    if (machine.isEmpty()) return {};
    const Started launcher(kLauncher,
                           {kLauncher, "--autolaunch=" + machine, "--binary-syntax", "--close-stderr"}, -1);
    if (launcher.pid <= 0) return {};
    QByteArray printed;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd watched{launcher.output, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&watched, 1, int(left.count()) + 1) == 0) {
            in_time = false;
            return {};
        }
        char buffer[1024];
        const ssize_t count = ::read(launcher.output, buffer, sizeof buffer);
        if (count > 0) printed.append(buffer, int(count));
        if (count == 0 || (count < 0 && errno != EINTR)) break;
    }
    const int end = printed.indexOf('\0');
    return (end < 0 ? printed : printed.left(end)).trimmed();
}

}  // namespace

QByteArray address() {
    const QByteArray set = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (!set.isEmpty()) return set;
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QByteArray path = qgetenv("XDG_RUNTIME_DIR") + "/bus";
        struct stat status{};
        if (::lstat(path.constData(), &status) == 0 && status.st_uid == ::getuid() &&
            S_ISSOCK(status.st_mode)) {
            // Escaped as libdbus writes an address: all but [-0-9A-Za-z_/.\*] as %XX.
            return "unix:path=" + path.toPercentEncoding("/\\*", "~");
        }
    }
    return "autolaunch:";
}

Look look(const QByteArray& address, std::chrono::milliseconds deadline) {
    const Clock::time_point until = Clock::now() + deadline;
    for (const QByteArray& text : address.split(';')) {
        const Entry entry(text);
        Look result;
        if (entry.method == "unix") {
            result.bus = look_unix(entry, until);
        } else if (entry.method == "tcp" || entry.method == "nonce-tcp") {
            result.bus = look_tcp(entry, until);
        } else if (entry.method == "unixexec") {
            result.bus = look_unixexec(entry, until);
        } else if (entry.method == "autolaunch") {
            bool in_time = true;
            result.launched = launched_address(until, in_time);
            if (!in_time) result.bus = Bus::stalled;
            if (!result.launched.isEmpty()) {
                result.bus = look(result.launched,
                                  std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()))
                                 .bus;
            }
        }  // any other transport is none a client on this system reaches
        // libdbus tries the next entry only when this one could not be reached.
        if (result.bus != Bus::none) return result;
    }
    return {};
}

bool leave_if_silent(std::chrono::milliseconds deadline) {
    const Look found = look(address(), deadline);
    if (found.bus == Bus::answered && !found.launched.isEmpty()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", found.launched);  // libdbus would launch it again
    }
    if (found.bus != Bus::stalled) return false;
    // A socket that is never there: libdbus fails to connect at once, and Qt goes on without a bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/veskaro-session-bus-did-not-answer");
    std::fprintf(stderr, "veskaro: the session bus did not answer within %lld ms; going on without it\n",
                 static_cast<long long>(deadline.count()));
    return true;
}

}  // namespace session_bus
