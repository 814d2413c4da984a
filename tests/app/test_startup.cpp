// Start-up helpers: the command line, Qt's messages while the platform starts and the Xft.dpi
// resource.
#include <QtTest>
#include <vector>

#include "startup.h"

class TestStartup : public QObject {
    Q_OBJECT

  private slots:
    void command_line_data();
    void command_line();
    void platform_messages_data();
    void platform_messages();
    void xft_dpi_data();
    void xft_dpi();
};

namespace {

// What reaches the handler installed before, as "type|category|text".
QStringList passed_on;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const char* names[] = {"debug", "warning", "critical", "fatal", "info"};
    passed_on
        << QStringLiteral("%1|%2|%3").arg(QLatin1String(names[type]), QLatin1String(context.category), text);
}

// Sends "type|category|text" through Qt's logging as Qt's own code would.
void emit_message(const QString& message) {
    const QStringList parts = message.split(QLatin1Char('|'));
    const QByteArray category = parts.at(1).toLatin1();
    const QMessageLogger logger(nullptr, 0, nullptr, category.constData());
    const QByteArray text = parts.at(2).toUtf8();
    if (parts.at(0) == QLatin1String("debug")) logger.debug("%s", text.constData());
    if (parts.at(0) == QLatin1String("info")) logger.info("%s", text.constData());
    if (parts.at(0) == QLatin1String("warning")) logger.warning("%s", text.constData());
}

}  // namespace

void TestStartup::command_line_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("action");  // "run", "help", "version" or the unknown option
    QTest::addColumn<QString>("platform");

    QTest::newRow("nothing") << QStringList{} << "run"
                             << "";
    QTest::newRow("help") << QStringList{"--help"} << "help"
                          << "";
    QTest::newRow("short help") << QStringList{"-h"} << "help"
                                << "";
    QTest::newRow("version") << QStringList{"--version"} << "version"
                             << "";
    QTest::newRow("the first of them decides") << QStringList{"--version", "--help"} << "version"
                                               << "";
    QTest::newRow("Qt's options with their values, one dash or two")
        << QStringList{"-platform", "offscreen",         "--style", "fusion", "-qwindowtitle", "--help",
                       "-reverse",  "--display",         ":1",      "-name",  "calc",          "-geometry",
                       "+0+0",      "--qwindowgeometry", "600x750"}
        << "run"
        << "offscreen";
    QTest::newRow("Qt's options written with an equals sign")
        << QStringList{"-style=fusion", "--stylesheet=a.qss", "-qmljsdebugger=port:1234"} << "run"
        << "";
    QTest::newRow("words that are no options are left to Qt") << QStringList{"file.txt"} << "run"
                                                              << "";
    QTest::newRow("no options after a double dash") << QStringList{"--", "--frobnicate"} << "run"
                                                    << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "--frobnicate"
                                    << "";
    QTest::newRow("unknown option after Qt's") << QStringList{"--platform", "xcb", "-x"} << "-x"
                                               << "xcb";
    QTest::newRow("an equals sign where Qt takes none")
        << QStringList{"-platform=xcb", "--version"} << "-platform=xcb"
        << "";
    QTest::newRow("a Qt option's name as a prefix") << QStringList{"-platforms"} << "-platforms"
                                                    << "";
    QTest::newRow("a value missing at the end") << QStringList{"-platform"} << "run"
                                                << "";
}

void TestStartup::command_line() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, action);
    QFETCH(QString, platform);

    QList<QByteArray> texts{"veskaro"};
    for (const QString& argument : arguments) texts << argument.toUtf8();
    std::vector<const char*> argv;
    for (const QByteArray& text : texts) argv.push_back(text.constData());
    const startup::CommandLine command = startup::parse_command_line(int(argv.size()), argv.data());

    using Action = startup::CommandLine::Action;
    const QString actual = command.action == Action::run       ? QStringLiteral("run")
                           : command.action == Action::help    ? QStringLiteral("help")
                           : command.action == Action::version ? QStringLiteral("version")
                                                               : QString::fromUtf8(command.unknown);
    QCOMPARE(actual, action);
    QCOMPARE(QString::fromUtf8(command.platform), platform);
}

void TestStartup::platform_messages_data() {
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("expected");

    const QString wayland_failed = "warning|default|Failed to create wl_display (No such file or directory)";
    const QString wayland_not_loaded =
        "info|qt.qpa.plugin|Could not load the Qt platform plugin \"wayland\" in \"\" even though it was "
        "found.";
    const QString wayland_missing =
        "warning|qt.qpa.plugin|Could not find the Qt platform plugin \"wayland\" in \"\"";
    const QString xcb_warning = "warning|qt.qpa.xcb|QXcbConnection: XCB error: 3 (BadWindow)";
    const QString plugin_debug = "debug|default|QFactoryLoader::QFactoryLoader() checking directory path";

    QTest::newRow("X11 after a Wayland plugin that did not load: its warnings only are dropped")
        << QStringList{wayland_failed, wayland_not_loaded, xcb_warning} << QStringList{xcb_warning};
    QTest::newRow("X11 without the Wayland plugin: nothing") << QStringList{wayland_missing} << QStringList{};
    QTest::newRow("debug output that was asked for stays, in order")
        << QStringList{plugin_debug, wayland_failed, wayland_not_loaded, plugin_debug}
        << QStringList{plugin_debug, plugin_debug};
    QTest::newRow("the first platform starts: everything passes")
        << QStringList{xcb_warning, plugin_debug} << QStringList{xcb_warning, plugin_debug};
    QTest::newRow("other qt.qpa.plugin messages do not end an attempt")
        << QStringList{"warning|qt.qpa.plugin|Some other trouble", xcb_warning}
        << QStringList{"warning|qt.qpa.plugin|Some other trouble", xcb_warning};
}

void TestStartup::platform_messages() {
    QFETCH(QStringList, messages);
    QFETCH(QStringList, expected);

    passed_on.clear();
    const QtMessageHandler test_handler = qInstallMessageHandler(capture);
    {
        startup::PlatformMessages held;
        for (const QString& message : messages) emit_message(message);
        const QStringList before_release = passed_on;
        held.release();
        emit_message("warning|default|after release");
        QCOMPARE(before_release, QStringList{});
    }
    qInstallMessageHandler(test_handler);
    expected << "warning|default|after release";
    QCOMPARE(passed_on, expected);
}

void TestStartup::xft_dpi_data() {
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<int>("dpi");

    QTest::newRow("as xrdb writes it") << QByteArray("Xft.dpi:\t192\n") << 192;
    QTest::newRow("among other resources")
        << QByteArray("Xcursor.size:\t24\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n") << 144;
    QTest::newRow("a space for the tab") << QByteArray("Xft.dpi: 120") << 120;
    QTest::newRow("none") << QByteArray("Xft.antialias:\t1\nXcursor.size:\t24\n") << 0;
    QTest::newRow("empty database") << QByteArray() << 0;
    QTest::newRow("not a number") << QByteArray("Xft.dpi:\tlarge\n") << 0;
    QTest::newRow("zero") << QByteArray("Xft.dpi:\t0\n") << 0;
    QTest::newRow("another resource's name") << QByteArray("MyXft.dpi:\t192\n") << 0;
}

void TestStartup::xft_dpi() {
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(startup::xft_dpi(resources), dpi);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "test_startup.moc"
