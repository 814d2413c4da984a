// Start-up helpers: the command line, checked against what Qt itself takes from it, the refusal's
// printable text, Qt's messages while the platform starts and after, and the Xft.dpi resource.
#include <QApplication>
#include <QtTest>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform_messages.h"
#include "startup.h"
#ifdef VESKARO_X11
#include "x11_desktop.h"
#endif

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds,
// and QFETCH reads the row's columns by name and type, so the names and types in both slots must
// agree. The command-line rows are first checked against the parser alone; the
// qt_takes_its_options rows then hold its option table against a real application object in a
// child process. cleanupTestCase is Qt Test's own hook and runs after the last row.
class TestStartup : public QObject {
    Q_OBJECT

  private slots:
    void cleanupTestCase();
    void command_line_data();
    void command_line();
    void qt_takes_its_options_data();
    void qt_takes_its_options();
    void printable_data();
    void printable();
    void platform_messages_data();
    void platform_messages();
    void xft_dpi_data();
    void xft_dpi();
};

namespace {

// What reaches the handler installed before, as "type|category|text".
QStringList passed_on;

// The names stand in the order of QtMsgType's values, where QtInfoMsg is 4 and so comes after
// fatal; sorting them by severity would mislabel messages. The three texts go into one arg() call,
// which fills the places in a single pass, so a "%1" inside a message is left as it is.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    const char* names[] = {"debug", "warning", "critical", "fatal", "info"};
    passed_on
        << QStringLiteral("%1|%2|%3").arg(QLatin1String(names[type]), QLatin1String(context.category), text);
}

// Sends "type|category|text" through Qt's logging as Qt's own code would.
void emit_message(const QString& message) {
    // The message's own text must hold no "|", since only the first three parts are read and the
    // rest would be lost.
    const QStringList parts = message.split(QLatin1Char('|'));
    // The logger keeps only the pointer to the category, so these bytes must live until the last
    // call below.
    const QByteArray category = parts.at(1).toLatin1();
    const QMessageLogger logger(nullptr, 0, nullptr, category.constData());
    const QByteArray text = parts.at(2).toUtf8();
    // The text goes in through "%s", so that a percent sign in it is not taken for a format. Only
    // debug, info and warning are sent on; a row with another type would log nothing.
    if (parts.at(0) == QLatin1String("debug")) logger.debug("%s", text.constData());
    if (parts.at(0) == QLatin1String("info")) logger.info("%s", text.constData());
    if (parts.at(0) == QLatin1String("warning")) logger.warning("%s", text.constData());
}

}  // namespace

void TestStartup::command_line_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("action");  // "run", "help", "version" or the unknown option
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");

    QTest::newRow("nothing") << QStringList{} << "run"
                             << ""
                             << "";
    QTest::newRow("help") << QStringList{"--help"} << "help"
                          << ""
                          << "";
    QTest::newRow("short help") << QStringList{"-h"} << "help"
                                << ""
                                << "";
    QTest::newRow("version") << QStringList{"--version"} << "version"
                             << ""
                             << "";
    QTest::newRow("the first of them decides") << QStringList{"--version", "--help"} << "version"
                                               << ""
                                               << "";
    // The "--help" here is the value of -qwindowtitle, so the action must stay "run"; a parser
    // that did not skip values would answer "help". -reverse takes no value, and the --display
    // after it must still be seen.
    QTest::newRow("Qt's options with their values, one dash or two")
        << QStringList{"-platform", "offscreen",         "--style", "fusion", "-qwindowtitle", "--help",
                       "-reverse",  "--display",         ":1",      "-name",  "calc",          "-geometry",
                       "+0+0",      "--qwindowgeometry", "600x750"}
        << "run"
        << "offscreen"
        << ":1";
    QTest::newRow("Qt's options written with an equals sign")
        << QStringList{"-style=fusion", "--stylesheet=a.qss", "-qmljsdebugger=port:1234"} << "run"
        << ""
        << "";
    QTest::newRow("words that are no options are left to Qt") << QStringList{"file.txt"} << "run"
                                                              << ""
                                                              << "";
    QTest::newRow("no options after a double dash") << QStringList{"--", "--frobnicate"} << "run"
                                                    << ""
                                                    << "";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << "--frobnicate"
                                    << ""
                                    << "";
    // The platform read before the unknown option is still reported: the action is "-x" while
    // platform holds "xcb".
    QTest::newRow("unknown option after Qt's") << QStringList{"--platform", "xcb", "-x"} << "-x"
                                               << "xcb"
                                               << "";
    // The unknown writing comes before --version and decides, and its "xcb" must not end up in
    // platform.
    QTest::newRow("an equals sign where Qt takes none")
        << QStringList{"-platform=xcb", "--version"} << "-platform=xcb"
        << ""
        << "";
    QTest::newRow("a Qt option's name as a prefix") << QStringList{"-platforms"} << "-platforms"
                                                    << ""
                                                    << "";
    // Qt leaves both in place: they are no options of Qt's.
    QTest::newRow("-sync, which Qt does not take") << QStringList{"-sync"} << "-sync"
                                                   << ""
                                                   << "";
    QTest::newRow("-session with an equals sign") << QStringList{"-session=a"} << "-session=a"
                                                  << ""
                                                  << "";
    // With nothing after it, -platform is neither an error nor a platform: the action is "run" and
    // platform stays empty.
    QTest::newRow("a value missing at the end") << QStringList{"-platform"} << "run"
                                                << ""
                                                << "";
}

void TestStartup::command_line() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, action);
    QFETCH(QString, platform);
    QFETCH(QString, display);

    // The list owns the bytes that argv points into, so it is filled before the first pointer is
    // taken and lives until the checks are done.
    QList<QByteArray> texts{"veskaro"};
    for (const QString& argument : arguments) texts << argument.toUtf8();
    std::vector<const char*> argv;
    // No null pointer closes this array, so the parser has only the count to tell it where the
    // arguments end.
    for (const QByteArray& text : texts) argv.push_back(text.constData());
    const startup::CommandLine command = startup::parse_command_line(int(argv.size()), argv.data());

    using Action = startup::CommandLine::Action;
    // Any action but the first three yields the option that was refused, so one column can hold
    // either a word such as "help" or the exact text "--frobnicate".
    const QString actual = command.action == Action::run       ? QStringLiteral("run")
                           : command.action == Action::help    ? QStringLiteral("help")
                           : command.action == Action::version ? QStringLiteral("version")
                                                               : QString::fromUtf8(command.unknown);
    QCOMPARE(actual, action);
    QCOMPARE(QString::fromUtf8(command.platform), platform);
    QCOMPARE(QString::fromUtf8(command.display), display);
}

namespace {

// Asks a copy of this program, in the mode below, to make Qt's application object from `arguments`
// followed by "END" on `platform`, and returns the arguments Qt left, one a line.
const char kQtTakes[] = "--qt-takes";

// A child process is used because Qt allows one application object at a time and reads its options
// while making it. WAYLAND_DISPLAY is removed so that the child's surroundings name no Wayland
// display beside the platform and X display given here. A child that fails gives a text starting
// with "(failed)", which equals no row's expected value and carries the child's error output into
// the report.
QString left_by_qt(const QStringList& arguments, const QString& platform, const QString& display) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    child.setProcessEnvironment(environment);
    // The mode word must come first, as main looks for it in argv[1] only. "END" follows the
    // tested option: if Qt took a value where the table says there is none, "END" would be missing
    // from the answer.
    child.start(QCoreApplication::applicationFilePath(),
                QStringList{QLatin1String(kQtTakes)} + arguments + QStringList{QStringLiteral("END")});
    if (!child.waitForFinished(30000) || child.exitCode() != 0) {
        return QStringLiteral("(failed) ") + QString::fromLocal8Bit(child.readAllStandardError());
    }
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

// The child's side: the arguments the application object did not take, one a line.
int report_left_by_qt(int argc, char* argv[]) {
    // The program's name is kept and the mode word at argv[1] is dropped, so Qt sees the arguments
    // as in an ordinary start.
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    // Counted before the closing null pointer is added, so the count excludes it. QApplication
    // takes it by reference and lowers it as it removes its options, so it must be a variable that
    // outlives the application object.
    int count = int(arguments.size());
    arguments.push_back(nullptr);
    QApplication app(count, arguments.data());
    for (int i = 1; i < count; ++i) std::printf("%s\n", arguments[std::size_t(i)]);
    return 0;
}

// An X server for the options only Qt's X11 platform takes; started on first use.
QProcess* x_server = nullptr;
// ":" and the display's number, or empty as long as no server has answered.
QString x_display;

// The server object doubles as the mark that a start was tried. If that start failed, later calls
// return the empty display at once, so the remaining X11 rows skip without waiting again.
QString start_x_server() {
    if (x_server != nullptr) return x_display;
    x_server = new QProcess;
    // Xvfb picks a free display and writes its number once it accepts clients.
    // -noreset: a server that resets as its last client leaves refuses the next one meanwhile.
    x_server->start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!x_server->waitForStarted()) return {};
    // Output may arrive in pieces, so the wait goes on until a whole line is there. It ends
    // without one if 30 seconds pass with no new output or the server exits.
    while (!x_server->canReadLine() && x_server->waitForReadyRead(30000)) {
    }
    // A line "99" becomes the display ":99".
    if (x_server->canReadLine())
        x_display = QLatin1Char(':') + QString::fromLatin1(x_server->readLine().trimmed());
    return x_display;
}

}  // namespace

// There is no server to stop if no X11 row ran. Xvfb is asked to end and given up to 10 seconds,
// because the destructor of a QProcess kills a process that is still running.
void TestStartup::cleanupTestCase() {
    if (x_server == nullptr) return;
    x_server->terminate();
    x_server->waitForFinished(10000);
    delete x_server;
}

// Every option of the table is one Qt takes, with its value, in each way the table allows: the
// table cannot keep an option that Qt has dropped. Options of Qt's X11 platform are tried there.
void TestStartup::qt_takes_its_options_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("x11");
    QTest::addColumn<QString>("left");  // what Qt leaves, one a line

    // The check itself: Qt leaves what is none of its options.
    QTest::newRow("an option Qt does not know") << QStringList{"-frobnicate"} << false << "-frobnicate\nEND";

    // An option that takes a value and allows an equals sign gives three rows: for style these are
    // "-style fusion", "--style fusion" and "-style=fusion". In each of them Qt must leave nothing
    // but "END".
    for (const startup::QtOption& option : startup::kQtOptions) {
        const QString name = QString::fromLatin1(option.name);
        // Most options are tried with "1", but the child has to start for its answer to count, so
        // platform and style get names that Qt knows.
        QString value = QStringLiteral("1");
        if (name == QLatin1String("platform")) value = QStringLiteral("offscreen");
        if (name == QLatin1String("style")) value = QStringLiteral("fusion");
        for (const char* dashes : {"-", "--"}) {
            const QString written = QLatin1String(dashes) + name;
            const QStringList arguments = option.value ? QStringList{written, value} : QStringList{written};
            QTest::newRow(qPrintable(arguments.join(QLatin1Char(' ')))) << arguments << option.x11 << "END";
        }
        // The equals sign is tried with a single dash only.
        if (option.equals) {
            const QString written = QLatin1Char('-') + name + QLatin1Char('=') + value;
            QTest::newRow(qPrintable(written)) << QStringList{written} << option.x11 << "END";
        }
    }
}

void TestStartup::qt_takes_its_options() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, x11);
    QFETCH(QString, left);

    QString display;
    if (x11) {
        display = start_x_server();
        if (display.isEmpty()) QSKIP("Xvfb (Debian package xvfb) did not start");
        // -display names the server Qt is to open.
        if (arguments.size() == 2 && arguments.first().endsWith(QLatin1String("-display")))
            arguments[1] = display;
    }
    QCOMPARE(left_by_qt(arguments, x11 ? QStringLiteral("xcb") : QStringLiteral("offscreen"), display), left);
}

void TestStartup::printable_data() {
    QTest::addColumn<QByteArray>("argument");
    QTest::addColumn<QByteArray>("shown");

    QTest::newRow("plain") << QByteArray("--frobnicate") << QByteArray("--frobnicate");
    QTest::newRow("letters of any language")
        << QByteArray("--gr\xc3\xb6\xc3\x9fte") << QByteArray("--gr\xc3\xb6\xc3\x9fte");
    QTest::newRow("a character past 16 bits")
        << QByteArray("-\xf0\x9f\x8c\x99") << QByteArray("-\xf0\x9f\x8c\x99");
    // Only the control bytes are rewritten. The "]0;owned" between them is ordinary text and stays
    // readable, but without its escape byte a terminal prints it instead of obeying it.
    QTest::newRow("a terminal's escape sequence")
        << QByteArray("-\x1b]0;owned\x07\x1b[2J") << QByteArray("-\\x1b]0;owned\\x07\\x1b[2J");
    // Line feed and tab have short forms, while carriage return falls under the general one and
    // shows as \x0d.
    QTest::newRow("line breaks and tabs") << QByteArray("-a\nb\tc\rd") << QByteArray("-a\\nb\\tc\\x0dd");
    QTest::newRow("delete") << QByteArray("-\x7f") << QByteArray("-\\x7f");
    QTest::newRow("a right-to-left override") << QByteArray("-\xe2\x80\xaexyz") << QByteArray("-\\u202exyz");
    QTest::newRow("a C1 control") << QByteArray("-\xc2\x9bJ") << QByteArray("-\\u009bJ");
    QTest::newRow("bytes that are no UTF-8") << QByteArray("-\xff") << QByteArray("-\\ufffd");
    QTest::newRow("40 characters, all shown") << QByteArray(40, 'x') << QByteArray(40, 'x');
    QTest::newRow("128 KiB, cut after 40") << QByteArray(128 << 10, 'x') << QByteArray(40, 'x') + "...";
    // Each "a" is replaced by a letter of two bytes. The argument has 61 characters in 121 bytes;
    // 40 characters remain, the dash and 39 letters, which take 79 bytes before the dots.
    QTest::newRow("cut after 40 characters, not bytes")
        << QByteArray("-") + QByteArray(60, 'a').replace("a", "\xc3\xa4")
        << QByteArray("-") + QByteArray(39, 'a').replace("a", "\xc3\xa4") + "...";
}

void TestStartup::printable() {
    QFETCH(QByteArray, argument);
    QFETCH(QByteArray, shown);
    QCOMPARE(startup::printable(argument), shown);
}

void TestStartup::platform_messages_data() {
    QTest::addColumn<QStringList>("messages");  // while the platform starts
    QTest::addColumn<QStringList>("after");     // once it has started
    QTest::addColumn<QStringList>("expected");

    const QString wayland_failed = "warning|default|Failed to create wl_display (No such file or directory)";
    const QString wayland_library =
        "warning|default|error: XDG_RUNTIME_DIR is invalid or not set in the environment.";
    const QString wayland_not_loaded =
        "info|qt.qpa.plugin|Could not load the Qt platform plugin \"wayland\" in \"\" even though it was "
        "found.";
    const QString wayland_missing =
        "warning|qt.qpa.plugin|Could not find the Qt platform plugin \"wayland\" in \"\"";
    const QString xcb_warning = "warning|qt.qpa.xcb|QXcbConnection: XCB error: 3 (BadWindow)";
    const QString plugin_debug = "debug|default|QFactoryLoader::QFactoryLoader() checking directory path";
    const QString no_runtime =
        "warning|default|QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to '/tmp/runtime-u'";
    const QString closed_frame =
        "warning|qt.qpa.xcb|QXcbConnection: XCB error: 3 (BadWindow), sequence: 1, resource id: 2, major "
        "code: 40 "
        "(TranslateCoords), minor code: 0";
    const QString other_bad_window =
        "warning|qt.qpa.xcb|QXcbConnection: XCB error: 3 (BadWindow), sequence: 1, resource id: 2, major "
        "code: 18 "
        "(ChangeProperty), minor code: 0";
    const QString later = "warning|default|after start";

    // The "could not load" message marks the end of the Wayland attempt: the warning before it
    // goes, and so does the message itself, while the xcb warning after it belongs to the platform
    // that started and stays.
    QTest::newRow("X11 after a Wayland plugin that did not load: its warnings only are dropped")
        << QStringList{wayland_failed, wayland_not_loaded, xcb_warning} << QStringList{later}
        << QStringList{xcb_warning, later};
    // The missing runtime folder is reported after the failed attempt has ended, so it has to be
    // dropped for its own text and not for its place in the order.
    QTest::newRow("X11 with no runtime folder: quiet")
        << QStringList{wayland_library, wayland_failed, wayland_not_loaded, no_runtime} << QStringList{later}
        << QStringList{later};
    QTest::newRow("X11 without the Wayland plugin: nothing")
        << QStringList{wayland_missing} << QStringList{later} << QStringList{later};
    QTest::newRow("debug output that was asked for stays, in order")
        << QStringList{plugin_debug, wayland_failed, wayland_not_loaded, plugin_debug} << QStringList{later}
        << QStringList{plugin_debug, plugin_debug, later};
    QTest::newRow("the first platform starts: everything passes")
        << QStringList{xcb_warning, plugin_debug} << QStringList{later}
        << QStringList{xcb_warning, plugin_debug, later};
    QTest::newRow("other qt.qpa.plugin messages do not end an attempt")
        << QStringList{"warning|qt.qpa.plugin|Some other trouble", xcb_warning} << QStringList{later}
        << QStringList{"warning|qt.qpa.plugin|Some other trouble", xcb_warning, later};
    // Both messages are BadWindow errors and differ only in the request: 40 (TranslateCoords) is
    // dropped and 18 (ChangeProperty) passes. A filter on the error's name alone would fail here.
    QTest::newRow("a closed frame's lookup is dropped, other X errors pass")
        << QStringList{} << QStringList{closed_frame, other_bad_window, later}
        << QStringList{other_bad_window, later};
}

void TestStartup::platform_messages() {
    QFETCH(QStringList, messages);
    QFETCH(QStringList, after);
    QFETCH(QStringList, expected);

    // The list is shared by all rows, so each one has to start it empty.
    passed_on.clear();
    // Installed before the object under test is made, so that capture is the handler it finds in
    // place and hands messages on to.
    const QtMessageHandler test_handler = qInstallMessageHandler(capture);
    {
        startup::PlatformMessages held;
        for (const QString& message : messages) emit_message(message);
        // A copy taken before started(): up to that call messages must be held back, even those
        // that are passed on afterwards.
        const QStringList before_start = passed_on;
        held.started();
        for (const QString& message : after) emit_message(message);
        QCOMPARE(before_start, QStringList{});
    }
    // Sent after the object is gone. It reaches capture only if the destructor has put the earlier
    // handler back, which is why it is added to the expected list of each row.
    emit_message("warning|default|handler put back");
    qInstallMessageHandler(test_handler);
    expected << "warning|default|handler put back";
    QCOMPARE(passed_on, expected);
}

// 0 stands for no usable value, whether the resource is missing, malformed or not above zero. The
// number must be whole and fill its line: "96.5" and "192x" give 0, not 96 or 192.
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
    // The name has to match from its first letter; a search for "Xft.dpi:" anywhere in the text
    // would find 192 here.
    QTest::newRow("another resource's name") << QByteArray("MyXft.dpi:\t192\n") << 0;
    QTest::newRow("a fraction") << QByteArray("Xft.dpi:\t96.5\n") << 0;
    QTest::newRow("negative") << QByteArray("Xft.dpi:\t-96\n") << 0;
    QTest::newRow("past the largest int") << QByteArray("Xft.dpi:\t99999999999\n") << 0;
    QTest::newRow("a number and more") << QByteArray("Xft.dpi:\t192x\n") << 0;
    QTest::newRow("odd but whole: the program bounds it") << QByteArray("Xft.dpi:\t9999\n") << 9999;
}

void TestStartup::xft_dpi() {
#ifdef VESKARO_X11
    QFETCH(QByteArray, resources);
    QFETCH(int, dpi);
    QCOMPARE(x11_desktop::xft_dpi(resources), dpi);
#else
    QSKIP("no X11 here");
#endif
}

int main(int argc, char* argv[]) {
    // Checked before any application object exists, because the child has to make its own
    // QApplication from the arguments. The tests themselves need only QCoreApplication, which also
    // supplies the path that left_by_qt starts.
    if (argc > 1 && std::strcmp(argv[1], kQtTakes) == 0) return report_left_by_qt(argc, argv);
    QCoreApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_startup.moc"
