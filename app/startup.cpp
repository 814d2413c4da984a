#include "startup.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gui.h"
#include "resources.h"
#ifdef VESKARO_X11
#include "x11_desktop.h"
#endif

namespace startup {

namespace {

constexpr char kProgram[] = "veskaro";

// Qt's own command-line options (QCoreApplication, QGuiApplication, QApplication and the X11
// platform), without their leading dash. Qt takes each with one dash or two.
constexpr const char* kQtOptionsWithValue[] = {"platform",
                                               "platformpluginpath",
                                               "platformtheme",
                                               "plugin",
                                               "qwindowgeometry",
                                               "qwindowicon",
                                               "qwindowtitle",
                                               "geometry",
                                               "icon",
                                               "title",
                                               "session",
                                               "style",
                                               "stylesheet",
                                               "display",
                                               "name",
                                               "visual",
                                               "qmljsdebugger"};
constexpr const char* kQtFlags[] = {"reverse", "testability", "widgetcount", "qdebug",
                                    "qdevel",  "nograb",      "dograb",      "sync"};
// Options Qt also takes as "-name=value".
constexpr const char* kQtOptionsWithEquals[] = {"style", "stylesheet", "qmljsdebugger", "session"};

bool is_one_of(const QByteArray& name, const char* const* begin, const char* const* end) {
    return std::any_of(begin, end, [&](const char* option) { return name == option; });
}
template <std::size_t N>
bool is_one_of(const QByteArray& name, const char* const (&options)[N]) {
    return is_one_of(name, options, options + N);
}

}  // namespace

void set_scale(const CommandLine& command) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // Qt 5 scales only when asked, and then on X11 by Xft.dpi or else by the screen's physical
    // density (100/96 on a plain Xvfb or offscreen). A Wayland compositor gives each window its
    // scale; on X11 the desktop's scale is Xft.dpi; anywhere else there is no desktop scale.
    const auto enable_scaling = [] { QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling); };
#else
    // Qt 6 always scales: by the compositor's scale, by Xft.dpi on X11, else not at all.
    const auto enable_scaling = [] {};
#endif
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        // Nothing about the screen is known before the application object connects to the
        // compositor, and Qt reads QT_SCALE_FACTOR only when that object is made.
        enable_scaling();
        return;
    }
#ifdef VESKARO_X11
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;
    X11Desktop desktop;
    if (!desktop.connected()) return;
    if (desktop.dpi() > 0) enable_scaling();
    Q_UNUSED(command);
#else
    Q_UNUSED(command);
    Q_UNUSED(enable_scaling);
#endif
}

namespace {

// The folder of the running program, found before the application object exists.
QString program_dir(const char* argv0) {
#ifdef Q_OS_LINUX
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    if (self.exists()) return QFileInfo(self.canonicalFilePath()).absolutePath();
#endif
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

void print(std::FILE* stream, const QByteArray& text) {
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
    CommandLine command;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            command.action = CommandLine::Action::help;
            return command;
        }
        if (argument == "--version") {
            command.action = CommandLine::Action::version;
            return command;
        }
        if (argument == "--") break;  // what follows is no option
        // Words that are not options are left to Qt, which passes over them, as before.
        if (!argument.startsWith('-') || argument.size() < 2) continue;
        const QByteArray name = argument.mid(argument.startsWith("--") ? 2 : 1);
        const int equals = name.indexOf('=');
        if (equals > 0 && is_one_of(name.left(equals), kQtOptionsWithEquals)) continue;
        if (is_one_of(name, kQtFlags)) continue;
        if (is_one_of(name, kQtOptionsWithValue)) {
            if (i + 1 < argc && name == "platform") command.platform = argv[i + 1];
            ++i;  // the value, whatever it looks like
            continue;
        }
        command.action = CommandLine::Action::unknown_option;
        command.unknown = argument;
        return command;
    }
    return command;
}

QByteArray usage() {
    return QByteArrayLiteral(
        "Usage: veskaro [--help | --version] [Qt options]\n"
        "A desktop calculator: opens one window with a display and a keypad.\n"
        "\n"
        "  -h, --help     show this text and exit\n"
        "      --version  show the version and exit\n"
        "\n"
        "Qt's own options are accepted with one dash or two, such as -platform offscreen,\n"
        "-style fusion or -reverse. See man veskaro for the keys.\n");
}

int xft_dpi(const QByteArray& resources) {
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith("Xft.dpi:")) continue;
        bool ok = false;
        const int dpi = line.mid(int(qstrlen("Xft.dpi:"))).trimmed().toInt(&ok);
        return ok && dpi > 0 ? dpi : 0;
    }
    return 0;
}

namespace {

// The messages held while the application object is made; only its thread touches them.
struct Held {
    QtMsgType type;
    QByteArray file, function, category;  // copies of the context's texts
    int line;
    QString text;
};
thread_local bool holding = false;
thread_local std::vector<Held> held;
thread_local std::size_t failed_attempts_end = 0;  // messages before this belong to failed attempts
QtMessageHandler previous = nullptr;               // set before the handler is installed

// The plain-words line that starts the explanation of a start with no desktop; said once.
void say_no_desktop() {
    static bool said = false;
    if (std::exchange(said, true)) return;
    std::fputs("VESKARO needs a graphical desktop (Wayland or X11) and found none. Qt says:\n", stderr);
}

bool ends_failed_attempt(const QMessageLogContext& context, const QString& text) {
    return qstrcmp(context.category, "qt.qpa.plugin") == 0 &&
           (text.startsWith(QLatin1String("Could not find the Qt platform plugin")) ||
            text.startsWith(QLatin1String("Could not load the Qt platform plugin")));
}

void pass_on(const Held& message) {
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    previous(message.type, context, message.text);
}

void hold(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (!holding) {
        previous(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // No platform could start. Qt would abort when this handler returns: explain and end here.
        holding = false;
        qInstallMessageHandler(previous);
        say_no_desktop();
        for (const Held& message : std::exchange(held, {})) pass_on(message);
        previous(type, context, text);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back(Held{type, context.file, context.function, context.category, context.line, text});
    if (ends_failed_attempt(context, text)) failed_attempts_end = held.size();
}

// Hiding a modal box makes Qt's X11 platform look for the window under the pointer, to send it an
// enter event, by walking the X window tree with TranslateCoords requests whose errors it does not
// wait for. A reparenting window manager destroys the frame of the box as the box unmaps, so a walk
// that reaches that frame is answered with BadWindow; Qt prints the error and finds no window, which
// is right. Only that message is dropped: every other one goes to the handler installed before.
QtMessageHandler next_message_handler = nullptr;

void drop_closed_frame_lookup(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && qstrcmp(context.category, "qt.qpa.xcb") == 0 &&
        message.contains(QLatin1String("XCB error: 3 (BadWindow)")) &&
        message.contains(QLatin1String("major code: 40 (TranslateCoords)"))) {
        return;
    }
    next_message_handler(type, context, message);
}

}  // namespace

PlatformMessages::PlatformMessages() {
    Q_ASSERT(!holding);
    held.clear();
    failed_attempts_end = 0;
    // The handler in place is noted before ours goes in, so that another thread's message
    // reaching ours at once finds it.
    previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(previous);
    holding = true;
    qInstallMessageHandler(&hold);
}

PlatformMessages::~PlatformMessages() { release(); }

void PlatformMessages::release() {
    if (!holding) return;
    holding = false;
    qInstallMessageHandler(previous);
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Debug output shows only when asked for (QT_DEBUG_PLUGINS, logging rules): it stays.
        if (i >= failed_attempts_end || held[i].type == QtDebugMsg) pass_on(held[i]);
    }
    held.clear();
}

int run(int& argc, char** argv, Widgets widgets) {
    const CommandLine command = parse_command_line(argc, argv);
    switch (command.action) {
        case CommandLine::Action::help:
            print(stdout, usage());
            return 0;
        case CommandLine::Action::version:
            print(stdout,
                  "VESKARO " +
                      resources::read_version(resources::data_dirs_for(program_dir(argv[0]))).toUtf8() +
                      '\n');
            return 0;
        case CommandLine::Action::unknown_option:
            print(stderr,
                  QByteArray(kProgram) + ": unknown option '" + command.unknown + "' (see veskaro --help)\n");
            return 2;
        case CommandLine::Action::run:
            break;
    }
#ifdef Q_OS_LINUX
    // Wayland first, X11 second, whatever the environment said.
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
#endif
    set_scale(command);
    // The window draws nothing with OpenGL: keep the GL stack from loading at start-up.
    if (widgets == Widgets::raster) QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // With no display named and no runtime folder to find a compositor's socket in, nothing can
    // start: say so before the Wayland library complains on its own.
    if (command.platform.isEmpty() && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        say_no_desktop();
    }
    // Falling back from Wayland to X11 is the expected path on an X11 desktop: say nothing about it.
    PlatformMessages platform_messages;
    QApplication app(argc, argv);
    platform_messages.release();
    next_message_handler = qInstallMessageHandler(&drop_closed_frame_lookup);
    // Lets a Wayland compositor match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veskaro"));
    CalculatorGUI window;
    window.show();
    return app.exec();
}

}  // namespace startup
