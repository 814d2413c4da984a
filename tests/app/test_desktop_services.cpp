// What start-up asks of the desktop before Qt starts: which platform Qt will start, the look at
// an X server's Xft.dpi with its deadline, and the opening of a connection to the session bus. Servers that
// never answer are sockets that accept and say nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <thread>

#include "platform.h"
#include "session_bus.h"
#ifdef VESKARO_X11
#include "x11_desktop.h"
#endif

namespace {

// A Unix socket listening under `name` (abstract when it starts with '@') that never answers;
// with `greeting`, a thread writes it to the first connection instead and keeps that open until
// the client closes it; with `closing`, the thread closes the first connection at once.
class Listener {
  public:
    explicit Listener(const QByteArray& name, const QByteArray& greeting = {}, bool closing = false) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        if (name.startsWith('@')) address.sun_path[0] = '\0';
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()));
        listening =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 8) == 0;
        if (listening && (closing || !greeting.isEmpty())) {
            answerer = std::thread([this, greeting, closing] {
                const int connection = ::accept(fd, nullptr, nullptr);
                if (connection < 0) return;
                if (closing) {
                    ::close(connection);
                    return;
                }
                [[maybe_unused]] const auto written =
                    ::write(connection, greeting.constData(), greeting.size());
                // Open until the client closes it, as a bus keeps a connection.
                char ignored[256];
                while (::read(connection, ignored, sizeof ignored) > 0) {
                }
                ::close(connection);
            });
        }
    }
    ~Listener() {
        ::shutdown(fd, SHUT_RDWR);
        if (answerer.joinable()) answerer.join();
        ::close(fd);
    }
    // The first connection taken now: whether its client has closed it (or never made one).
    bool first_closed() const {
        const int connection = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK);
        if (connection < 0) return true;
        char sent[4096];  // what it sent before it closed, if anything
        ssize_t count = 0;
        while ((count = ::recv(connection, sent, sizeof sent, 0)) > 0) {
        }
        ::close(connection);
        return count == 0;
    }
    bool listening = false;

  private:
    int fd = -1;
    std::thread answerer;
};

}  // namespace

class TestDesktopServices : public QObject {
    Q_OBJECT

  private slots:
    void platform_to_start_data();
    void platform_to_start();
    void silent_x_server_costs_the_deadline();
    void session_bus_opening_data();
    void session_bus_opening();
    void session_bus_address_data();
    void session_bus_address();
};

void TestDesktopServices::platform_to_start_data() {
    QTest::addColumn<QByteArray>("plugins");
    QTest::addColumn<QByteArray>("display_option");
    QTest::addColumn<QByteArray>("display_variable");
    QTest::addColumn<bool>("compositor");
    QTest::addColumn<int>("kind");
    const int wayland = int(platform::Kind::wayland), x11 = int(platform::Kind::x11);
    const int other = int(platform::Kind::other);

    QTest::newRow("offscreen with an X display")
        << QByteArray("offscreen") << QByteArray() << QByteArray(":5") << true << other;
    QTest::newRow("minimal before xcb")
        << QByteArray("minimal;xcb") << QByteArray() << QByteArray(":5") << false << other;
    QTest::newRow("wayland first, compositor there")
        << QByteArray("wayland;xcb") << QByteArray() << QByteArray(":5") << true << wayland;
    QTest::newRow("wayland first, no compositor")
        << QByteArray("wayland;xcb") << QByteArray() << QByteArray(":5") << false << x11;
    QTest::newRow("neither") << QByteArray("wayland;xcb") << QByteArray() << QByteArray() << false << other;
    QTest::newRow("xcb by -display alone")
        << QByteArray("xcb") << QByteArray(":3") << QByteArray() << false << x11;
    QTest::newRow("xcb in capitals, with options")
        << QByteArray("XCB:nograb") << QByteArray() << QByteArray(":5") << true << x11;
    QTest::newRow("another wayland plugin")
        << QByteArray("wayland-egl") << QByteArray() << QByteArray(":5") << true << wayland;
    QTest::newRow("wayland alone, no compositor")
        << QByteArray("wayland") << QByteArray() << QByteArray(":5") << false << other;
    QTest::newRow("empty entry passed over")
        << QByteArray(";xcb") << QByteArray() << QByteArray(":5") << false << x11;
}

void TestDesktopServices::platform_to_start() {
    QFETCH(QByteArray, plugins);
    QFETCH(QByteArray, display_option);
    QFETCH(QByteArray, display_variable);
    QFETCH(bool, compositor);
    QFETCH(int, kind);
    QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    if (compositor) {
        QFile socket(runtime.filePath(QStringLiteral("wayland-0")));
        QVERIFY(socket.open(QIODevice::WriteOnly));
    }
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    qunsetenv("WAYLAND_DISPLAY");
    qunsetenv("WAYLAND_SOCKET");
    qputenv("DISPLAY", display_variable);
    QCOMPARE(int(platform::to_start(plugins, display_option)), kind);
}

// An X server that accepts and never answers costs the deadline and no more; one that is not
// there at all costs nothing.
void TestDesktopServices::silent_x_server_costs_the_deadline() {
#ifdef VESKARO_X11
    QByteArray display;
    std::unique_ptr<Listener> server;
    for (int number = 700 + int(::getpid() % 200); number < 1000 && !server; ++number) {
        auto candidate = std::make_unique<Listener>("@/tmp/.X11-unix/X" + QByteArray::number(number));
        if (!candidate->listening || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            continue;
        server = std::move(candidate);
        display = ":" + QByteArray::number(number);
    }
    QVERIFY(server);
    QElapsedTimer timer;
    timer.start();
    const int threads = QDir(QStringLiteral("/proc/self/task")).count();
    {
        const x11_desktop::Look look(display, std::chrono::milliseconds(300));
        QVERIFY(!look.answered());
        QCOMPARE(look.dpi(), 0);
        // Given up: nothing of the look's is left waiting on the server.
        QVERIFY(server->first_closed());
        QCOMPARE(::waitpid(-1, nullptr, WNOHANG), -1);
        QCOMPARE(QDir(QStringLiteral("/proc/self/task")).count(), threads);
    }
    QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));

    server.reset();  // nobody there now: refused at once
    timer.restart();
    const x11_desktop::Look nobody(display, std::chrono::seconds(10));
    QVERIFY(nobody.answered());
    QCOMPARE(nobody.dpi(), 0);
    QVERIFY2(timer.elapsed() < 5000, QByteArray::number(timer.elapsed()));
#else
    QSKIP("no X11 here");
#endif
}

// What a bus sends, whatever it is sent: the reply to Hello is a method return for serial 1.
QByteArray hello_reply() {
    QByteArray reply("l\x02\x00\x01\x00\x00\x00\x00\x02\x00\x00\x00\x08\x00\x00\x00", 16);
    return reply + QByteArray("\x05\x01u\x00\x01\x00\x00\x00", 8);
}

void TestDesktopServices::session_bus_opening_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("said");  // what a bus at a Unix path says
    QTest::addColumn<int>("bus");
    const int none = int(session_bus::Look::Bus::none), answered = int(session_bus::Look::Bus::answered);
    const int stalled = int(session_bus::Look::Bus::stalled);
    const QByteArray opening = "OK 1234\r\nAGREE_UNIX_FD\r\n" + hello_reply();
    QTest::newRow("silent") << "unix" << QByteArray() << stalled;
    QTest::newRow("one byte, then nothing") << "unix" << QByteArray("O") << stalled;
    QTest::newRow("OK, then no reply to Hello")
        << "unix" << QByteArray("OK 1234\r\nAGREE_UNIX_FD\r\n") << stalled;
    QTest::newRow("half a reply") << "unix" << opening.chopped(4) << stalled;
    QTest::newRow("closed at once") << "unix closing" << QByteArray() << stalled;
    QTest::newRow("the whole opening") << "unix" << opening << answered;
    QTest::newRow("EXTERNAL rejected, ANONYMOUS taken")
        << "unix" << "REJECTED ANONYMOUS\r\n" + opening << answered;
    QTest::newRow("a signal before the reply")
        << "unix"
        << "OK 1234\r\nERROR\r\n" +
               QByteArray("l\x04\x00\x01\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 16) + hello_reply()
        << answered;
    QTest::newRow("missing: libdbus fails at once") << "missing" << QByteArray() << none;
    QTest::newRow("missing, then silent: tried in turn") << "missing then unix" << QByteArray() << stalled;
    QTest::newRow("TCP, refused") << "tcp refused" << QByteArray() << none;
    QTest::newRow("TCP, silent") << "tcp silent" << QByteArray() << stalled;
    QTest::newRow("a listening address") << "unix:tmpdir=/tmp" << QByteArray() << none;
    QTest::newRow("another transport") << "launchd:env=VESKARO_NO_SUCH_VARIABLE" << QByteArray() << none;
    QTest::newRow("unixexec, a program that never answers") << "unixexec sleep" << QByteArray() << stalled;
    QTest::newRow("unixexec, a program that is a bus") << "unixexec bus" << QByteArray() << answered;
    QTest::newRow("unixexec, no such program") << "unixexec:path=/nonexistent/bus" << QByteArray() << none;
}

void TestDesktopServices::session_bus_opening() {
    QFETCH(QString, kind);
    QFETCH(QByteArray, said);
    QFETCH(int, bus);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("bus")));
    std::unique_ptr<Listener> listener;
    if (kind.contains(QLatin1String("unix")) && !kind.contains(':')) {
        listener = std::make_unique<Listener>(path, said, kind.contains(QLatin1String("closing")));
        QVERIFY(listener->listening);
    }
    QByteArray address = "unix:path=" + path + ",guid=1234";
    if (kind.contains(':')) address = kind.toUtf8();
    if (kind == QLatin1String("missing")) address = "unix:path=" + path + "-not-there";
    if (kind == QLatin1String("missing then unix")) address = "unix:abstract=veskaro-not-there;" + address;
    if (kind == QLatin1String("tcp refused")) address = "tcp:host=127.0.0.1,port=1";
    if (kind == QLatin1String("unixexec sleep")) address = "unixexec:path=sleep,argv1=1000";
    if (kind == QLatin1String("unixexec bus")) {
        // A shell that prints the whole opening and reads until the look closes its end.
        QByteArray script = "printf '";
        for (const char byte : "OK 1234\r\nAGREE_UNIX_FD\r\n" + hello_reply())
            script += '\\' + QByteArray::number(static_cast<unsigned char>(byte), 8);
        script += "'; cat >/dev/null";
        address = "unixexec:path=/bin/sh,argv1=-c,argv2=" + script.toPercentEncoding();
    }
    // A TCP socket that listens and never accepts: the kernel completes the connection all the same.
    const int tcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in loopback{};
    loopback.sin_family = AF_INET;
    loopback.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof loopback;
    QVERIFY(::bind(tcp, reinterpret_cast<sockaddr*>(&loopback), length) == 0 && ::listen(tcp, 8) == 0);
    QVERIFY(::getsockname(tcp, reinterpret_cast<sockaddr*>(&loopback), &length) == 0);
    if (kind == QLatin1String("tcp silent")) {
        address = "tcp:host=127.0.0.1,port=" + QByteArray::number(ntohs(loopback.sin_port));
    }
    // A bus that answers or fails at once is given all the time a loaded machine may need; one that
    // stalls must cost its deadline and no more.
    const bool stalls = bus == int(session_bus::Look::Bus::stalled);
    const std::chrono::milliseconds deadline(stalls ? 300 : 10000);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(int(session_bus::look(address, deadline).bus), bus);
    if (stalls) QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
    // A program started for the look is gone with it.
    QCOMPARE(::waitpid(-1, nullptr, WNOHANG), -1);
    ::close(tcp);
}

// The address libdbus takes: the variable unless empty, else the runtime folder's socket of this
// user's, whatever the folder's name, else autolaunch.
void TestDesktopServices::session_bus_address_data() {
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("runtime");   // under a temporary folder; "-" unset
    QTest::addColumn<bool>("socket");          // a socket named "bus" there, else a file
    QTest::addColumn<QByteArray>("expected");  // "<bus>" stands for the socket's escaped path
    QTest::newRow("the variable") << QByteArray("unix:path=/run/x") << QByteArray("run") << true
                                  << QByteArray("unix:path=/run/x");
    QTest::newRow("empty variable: the runtime socket")
        << QByteArray("") << QByteArray("run") << true << QByteArray("unix:path=<bus>");
    QTest::newRow("a folder name not UTF-8, with a space")
        << QByteArray() << QByteArray("r\xff n") << true << QByteArray("unix:path=<bus>");
    QTest::newRow("a relative folder")
        << QByteArray() << QByteArray("@rel") << true << QByteArray("unix:path=<bus>");
    QTest::newRow("not a socket") << QByteArray() << QByteArray("run") << false << QByteArray("autolaunch:");
    QTest::newRow("no runtime folder")
        << QByteArray() << QByteArray("-") << false << QByteArray("autolaunch:");
}

void TestDesktopServices::session_bus_address() {
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, runtime);
    QFETCH(bool, socket);
    QFETCH(QByteArray, expected);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray saved = QDir::currentPath().toUtf8();
    QVERIFY(QDir::setCurrent(folder.path()));
    QByteArray directory =
        runtime.startsWith('@') ? runtime.mid(1) : QFile::encodeName(folder.path()) + '/' + runtime;
    std::unique_ptr<Listener> bus;
    if (runtime != "-") {
        QVERIFY(::mkdir(directory.constData(), 0700) == 0);
        if (socket) {
            bus = std::make_unique<Listener>(directory + "/bus");
            QVERIFY(bus->listening);
        } else {
            QFile file(QFile::decodeName(directory + "/bus"));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        qputenv("XDG_RUNTIME_DIR", directory);
    } else {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    if (variable.isNull()) {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    } else {
        qputenv("DBUS_SESSION_BUS_ADDRESS", variable);
    }
    expected.replace("<bus>", (directory + "/bus").toPercentEncoding("/\\*", "~"));
    const QByteArray found = session_bus::address();
    // A name that is not UTF-8 is one the temporary folder cannot remove.
    bus.reset();
    ::unlink((directory + "/bus").constData());
    ::rmdir(directory.constData());
    QVERIFY(QDir::setCurrent(QString::fromUtf8(saved)));
    QCOMPARE(found, expected);
}

QTEST_GUILESS_MAIN(TestDesktopServices)
#include "test_desktop_services.moc"
