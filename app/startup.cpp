#include "startup.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "gui.h"
#include "platform.h"
#include "resources.h"
#include "session_bus.h"
#ifdef VESKARO_X11
#include "x11_desktop.h"
#endif
#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

namespace startup {

const std::array<QtOption, 24> kQtOptions = {{
    {"platform", true, false, false},
    {"platformpluginpath", true, false, false},
    {"platformtheme", true, false, false},
    {"plugin", true, false, false},
    {"qwindowgeometry", true, false, false},
    {"qwindowicon", true, false, false},
    {"qwindowtitle", true, false, false},
    {"session", true, false, false},
    {"style", true, true, false},
    {"stylesheet", true, true, false},
    {"qmljsdebugger", true, true, false},
    {"geometry", true, false, true},
    {"icon", true, false, true},
    {"title", true, false, true},
    {"display", true, false, true},
    {"name", true, false, true},
    {"visual", true, false, true},
    {"reverse", false, false, false},
    {"testability", false, false, false},
    {"widgetcount", false, false, false},
    {"qdebug", false, false, false},
    {"qdevel", false, false, false},
    {"nograb", false, false, true},
    {"dograb", false, false, true},
}};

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
        // Words that are not options are left to Qt, which passes over them.
        if (!argument.startsWith('-') || argument.size() < 2) continue;
        const QByteArray word = argument.mid(argument.startsWith("--") ? 2 : 1);
        const int equals = word.indexOf('=');
        const QByteArray name = equals > 0 ? word.left(equals) : word;
        const auto option = std::find_if(kQtOptions.begin(), kQtOptions.end(),
                                         [&](const QtOption& known) { return name == known.name; });
        if (option == kQtOptions.end() || (equals > 0 && !option->equals)) {
            command.action = CommandLine::Action::unknown_option;
            command.unknown = argument;
            return command;
        }
        if (!option->value || equals > 0) continue;
        if (i + 1 < argc) {
            if (name == "platform") command.platform = argv[i + 1];
            if (name == "display") command.display = argv[i + 1];
        }
        ++i;  // the value, whatever it looks like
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

QByteArray printable(const QByteArray& argument) {
    constexpr int kShown = 40;  // characters
    const auto characters = QString::fromUtf8(argument).toUcs4();
    QString shown;
    for (int i = 0; i < characters.size() && i < kShown; ++i) {
        const uint c = uint(characters[i]);
        if (c == '\n') {
            shown += QLatin1String("\\n");
        } else if (c == '\t') {
            shown += QLatin1String("\\t");
        } else if (c < 0x80 && !QChar::isPrint(c)) {
            shown += QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'));
        } else if (!QChar::isPrint(c) || c == QChar::ReplacementCharacter) {
            shown += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
        } else if (QChar::requiresSurrogates(c)) {
            shown += QChar(QChar::highSurrogate(c));
            shown += QChar(QChar::lowSurrogate(c));
        } else {
            shown += QChar(c);
        }
    }
    if (characters.size() > kShown) shown += QLatin1String("...");
    return shown.toUtf8();
}

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 5 scales only when asked, and then by Xft.dpi or else by the screen's physical density.
void enable_scaling() { QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling); }
#else
// Qt 6 always scales: by the compositor's scale, by Xft.dpi on X11, else not at all.
void enable_scaling() {}
#endif

}  // namespace

std::shared_ptr<void> set_scale(const CommandLine& command) {
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QByteArray plugins = command.platform.isEmpty() ? qgetenv("QT_QPA_PLATFORM") : command.platform;
    if (plugins.isEmpty()) plugins = "xcb";  // Qt's own choice on Linux
    switch (platform::to_start(plugins, command.display)) {
        case platform::Kind::wayland:
            enable_scaling();
            return nullptr;
        case platform::Kind::other:
            return nullptr;
        case platform::Kind::x11:
            break;
    }
#ifdef VESKARO_X11
    // Below 96 dpi Qt 5 would scale the window down, and draws only part of it then.
    constexpr int kLowestDpi = 96;
    constexpr int kHighestDpi = 480;
    // A server that has not answered by then counts as one without Xft.dpi; Qt waits on it itself.
    constexpr std::chrono::seconds kDeadline(3);
    const QByteArray display = command.display.isEmpty() ? qgetenv("DISPLAY") : command.display;
    auto look = std::make_shared<x11_desktop::Look>(display, kDeadline);
    const int dpi = look->dpi();
    if (dpi <= 0) return look;
    enable_scaling();
    const int bounded = std::clamp(dpi, kLowestDpi, kHighestDpi);
    if (bounded != dpi && !qEnvironmentVariableIsSet("QT_FONT_DPI")) {
        qputenv("QT_FONT_DPI", QByteArray::number(bounded));
    }
    return look;
#else
    return nullptr;
#endif
}

namespace {

// The messages held while the platform starts.
struct Held {
    QtMsgType type;
    QByteArray file, function, category;  // copies of the context's texts
    int line;
    QString text;
};

struct MessageState {
    std::mutex mutex;
    bool starting = false;
    std::vector<Held> held;
    std::size_t failed_attempts_end = 0;  // messages before this belong to failed attempts
    QByteArray platform;                  // named with -platform; empty when not
    QtMessageHandler previous = nullptr;
};
MessageState state;

void pass_on(const Held& message) {
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    state.previous(message.type, context, message.text);
}

bool ends_failed_attempt(const QMessageLogContext& context, const QString& text) {
    return qstrcmp(context.category, "qt.qpa.plugin") == 0 &&
           (text.startsWith(QLatin1String("Could not find the Qt platform plugin")) ||
            text.startsWith(QLatin1String("Could not load the Qt platform plugin")));
}

bool is_dropped(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtWarningMsg) return false;
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return true;
    // Hiding a modal box makes Qt's X11 platform look for the window under the pointer by walking
    // the window tree with TranslateCoords requests whose errors it does not wait for. A
    // reparenting window manager destroys the box's frame as the box unmaps, so a walk that reaches
    // it is answered with BadWindow; Qt prints the error and finds no window, which is right.
    return qstrcmp(context.category, "qt.qpa.xcb") == 0 &&
           text.contains(QLatin1String("XCB error: 3 (BadWindow)")) &&
           text.contains(QLatin1String("major code: 40 (TranslateCoords)"));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::unique_lock<std::mutex> lock(state.mutex);
    if (is_dropped(type, context, text)) return;
    if (!state.starting) {
        lock.unlock();
        state.previous(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // No platform could start. Qt would abort when this handler returns: explain and end here.
        if (state.platform.isEmpty()) {
            std::fputs("VESKARO needs a graphical desktop (Wayland or X11) and found none. Qt says:\n",
                       stderr);
        } else {
            std::fprintf(stderr, "VESKARO cannot start the platform '%s' named by -platform. Qt says:\n",
                         printable(state.platform).constData());
        }
        for (const Held& message : state.held) pass_on(message);
        state.previous(type, context, text);
        std::fflush(stderr);
        std::_Exit(1);
    }
    state.held.push_back(Held{type, context.file, context.function, context.category, context.line, text});
    if (ends_failed_attempt(context, text)) state.failed_attempts_end = state.held.size();
}

#ifdef Q_OS_LINUX
// Whether X11 is named to Qt at once instead of after Wayland: when the command line names no
// platform and no compositor's socket exists, so Qt's Wayland attempt could only fail. Loading
// the Wayland plugin to find that out would cost about a sixth of the start.
bool names_x11_at_once(const CommandLine& command) {
    return command.platform.isEmpty() &&
           platform::to_start("wayland;xcb", command.display) == platform::Kind::x11;
}

// The Wayland client library writes its complaints (such as a missing XDG_RUNTIME_DIR) straight to
// the terminal; through Qt's logging they are held with the failed attempt they belong to.
void wayland_log(const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    QByteArray message(text);
    if (message.endsWith('\n')) message.chop(1);
    QMessageLogger().warning("%s", message.constData());
}

void log_wayland_through_qt() {
    // Loaded here as the Wayland platform would load it; it stays loaded with the handler in it.
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return;
    using SetHandler = void (*)(void (*)(const char*, va_list));
    if (auto set_handler = reinterpret_cast<SetHandler>(dlsym(library, "wl_log_set_handler_client"))) {
        set_handler(&wayland_log);
    }
}
#endif

}  // namespace

PlatformMessages::PlatformMessages(const QByteArray& platform) {
    const std::lock_guard<std::mutex> lock(state.mutex);
    Q_ASSERT(!state.starting);
    state.held.clear();
    state.failed_attempts_end = 0;
    state.platform = platform;
    state.starting = true;
    state.previous = qInstallMessageHandler(&handle);
}

PlatformMessages::~PlatformMessages() {
    started();
    qInstallMessageHandler(state.previous);
}

void PlatformMessages::started() {
    std::vector<Held> held;
    std::size_t failed_attempts_end = 0;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.starting) return;
        state.starting = false;
        held.swap(state.held);
        failed_attempts_end = state.failed_attempts_end;
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Debug output shows only when asked for (QT_DEBUG_PLUGINS, logging rules): it stays.
        if (i >= failed_attempts_end || held[i].type == QtDebugMsg) pass_on(held[i]);
    }
}

int run(int& argc, char** argv, Widgets widgets) {
    const CommandLine command = parse_command_line(argc, argv);
    switch (command.action) {
        case CommandLine::Action::help:
            std::fputs(usage().constData(), stdout);
            return 0;
        case CommandLine::Action::version: {
            // The application object, which knows the program's folder, does not exist yet.
            const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).exists()
                                        ? QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()
                                        : QString::fromLocal8Bit(argv[0]);
            const QString version =
                resources::read_version(resources::data_dirs_for(QFileInfo(program).absolutePath()));
            std::fputs(("VESKARO " + version.toUtf8() + '\n').constData(), stdout);
            return 0;
        }
        case CommandLine::Action::unknown_option:
            std::fprintf(stderr, "veskaro: unknown option '%s' (see veskaro --help)\n",
                         printable(command.unknown).constData());
            return 2;
        case CommandLine::Action::run:
            break;
    }
    // The arguments Qt reads: the program's own, and the platform when it is settled here.
    std::vector<char*> qt_arguments(argv, argv + argc);
    char platform_option[] = "-platform";
    char x11_platform[] = "xcb";
    CommandLine starting = command;
#ifdef Q_OS_LINUX
    // Wayland first, X11 second, whatever the environment said.
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    if (names_x11_at_once(command)) {
        // Qt reads its command line before the variable.
        qt_arguments.insert(qt_arguments.begin() + 1, {platform_option, x11_platform});
        starting.platform = x11_platform;
    } else {
        log_wayland_through_qt();
    }
#endif
    int qt_argc = int(qt_arguments.size());
    qt_arguments.push_back(nullptr);
    std::shared_ptr<void> x11_look = set_scale(starting);
    // The menu bar is drawn in the window: no global menu service is asked for on the session bus.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    session_bus::leave_if_silent(std::chrono::seconds(2));
    // The window draws nothing with OpenGL: keep the GL stack from loading at start-up.
    if (widgets == Widgets::raster) QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    PlatformMessages messages(command.platform);
    QApplication app(qt_argc, qt_arguments.data());
    messages.started();
    x11_look.reset();  // Qt is connected
    // Lets a Wayland compositor match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veskaro"));
    CalculatorGUI window;
    window.show();
    return app.exec();
}

}  // namespace startup
