// What start-up asks of the desktop before Qt starts: which platform Qt will start, the look at
// an X server's Xft.dpi with its deadline, and the session bus's greeting. Servers that never
// answer are sockets that accept and say nothing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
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
// with `greeting`, a thread writes it to the first connection instead.
class Listener {
  public:
    explicit Listener(const QByteArray& name, const QByteArray& greeting = {}) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        if (name.startsWith('@')) address.sun_path[0] = '\0';
        const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()));
        listening =
            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && ::listen(fd, 8) == 0;
        if (listening && !greeting.isEmpty()) {
            answerer = std::thread([this, greeting] {
                const int connection = ::accept(fd, nullptr, nullptr);
                if (connection < 0) return;
                [[maybe_unused]] const auto written =
                    ::write(connection, greeting.constData(), greeting.size());
                ::close(connection);
            });
        }
    }
    ~Listener() {
        ::shutdown(fd, SHUT_RDWR);
        if (answerer.joinable()) answerer.join();
        ::close(fd);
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
    void session_bus_greeting_data();
    void session_bus_greeting();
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
    {
        const x11_desktop::Look look(display, std::chrono::milliseconds(300));
        QVERIFY(!look.answered());
        QCOMPARE(look.dpi(), 0);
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

void TestDesktopServices::session_bus_greeting_data() {
    QTest::addColumn<QString>("kind");  // "silent", "answering", "missing", "other transport"
    QTest::addColumn<bool>("answers");
    QTest::newRow("silent") << "silent" << false;
    QTest::newRow("answering") << "answering" << true;
    QTest::newRow("missing: libdbus fails at once") << "missing" << true;
    QTest::newRow("TCP, refused: libdbus fails at once") << "tcp refused" << true;
    QTest::newRow("TCP, silent") << "tcp silent" << false;
    QTest::newRow("another transport: not looked at") << "other transport" << true;
    QTest::newRow("missing, then silent: tried in turn") << "missing then silent" << false;
}

void TestDesktopServices::session_bus_greeting() {
    QFETCH(QString, kind);
    QFETCH(bool, answers);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("bus")));
    std::unique_ptr<Listener> bus;
    if (kind.contains(QLatin1String("silent"))) bus = std::make_unique<Listener>(path);
    if (kind == QLatin1String("answering")) bus = std::make_unique<Listener>(path, "OK 1234\r\n");
    if (bus) QVERIFY(bus->listening);
    QByteArray address = "unix:path=" + path + ",guid=1234";
    if (kind == QLatin1String("missing")) address = "unix:path=" + path + "-not-there";
    if (kind == QLatin1String("tcp refused")) address = "tcp:host=127.0.0.1,port=1";
    if (kind == QLatin1String("other transport")) address = "launchd:env=VESKARO_NO_SUCH_VARIABLE";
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
    if (kind == QLatin1String("missing then silent")) address = "unix:abstract=veskaro-not-there;" + address;
    // A bus that answers or fails at once is given all the time a loaded machine may need; a silent
    // one must cost its deadline and no more.
    const std::chrono::milliseconds deadline(answers ? 10000 : 300);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(session_bus::answers(address, deadline), answers);
    if (!answers) QVERIFY2(timer.elapsed() < 2000, QByteArray::number(timer.elapsed()));
    ::close(tcp);
}

QTEST_GUILESS_MAIN(TestDesktopServices)
#include "test_desktop_services.moc"
