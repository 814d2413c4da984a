#include "startup.h"

#include <QApplication>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "fit.h"
#include "gui.h"
#include "platform.h"
#include "platform_messages.h"
#include "resources.h"
#include "session_bus.h"
#ifdef VESKARO_X11
#include "x11_desktop.h"
#endif

namespace startup {

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Qt 5 scales only when asked, and then by Xft.dpi or else by the screen's physical density.
void enable_scaling() { QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling); }
#else
// Qt 6 always scales: by the compositor's scale, by Xft.dpi on X11, else not at all.
void enable_scaling() {}
#endif

// The desktop's scale set for Qt: `desktop` is the scale as far as it is known before Qt starts
// (Xft.dpi on X11; Wayland's output scale only Qt learns, so 1 there as elsewhere).
std::shared_ptr<void> scale_for_desktop(const CommandLine& command, double& desktop) {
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
    desktop = bounded / 96.0;
    return look;
#else
    return nullptr;
#endif
}

}  // namespace

std::shared_ptr<void> set_scale(const CommandLine& command) {
    double desktop = 1;
    std::shared_ptr<void> look = scale_for_desktop(command, desktop);
    for (const auto& [name, value] : fit::pass_over_undrawable_scales(desktop)) {
        std::fprintf(stderr, "veskaro: Qt cannot draw the whole window at %s=%s; passing over it\n",
                     name.constData(), printable(value).constData());
    }
    return look;
}

void set_widget_attributes(Widgets widgets) {
    // The menu bar is drawn in the window: no global menu service is asked for on the session bus.
    QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The window draws nothing with OpenGL: keep the GL stack from loading at start-up.
    if (widgets == Widgets::raster) QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
}

#ifdef Q_OS_LINUX
namespace {

// The platforms asked for on Linux, whatever the environment said: Wayland first, X11 second.
constexpr char kPlatforms[] = "wayland;xcb";

// Whether X11 is named to Qt at once instead of after Wayland: when the command line names no
// platform and no compositor's socket exists, so Qt's Wayland attempt could only fail. Loading
// the Wayland plugin to find that out would cost about a sixth of the start.
bool names_x11_at_once(const CommandLine& command) {
    return command.platform.isEmpty() &&
           platform::to_start(kPlatforms, command.display) == platform::Kind::x11;
}

}  // namespace
#endif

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
    // Qt connects to the X display -display names, else to DISPLAY's. A paste reads another
    // program's selection on a connection of its own (window/x11_selection), which must reach
    // the same server: DISPLAY is set to the one named here, before Qt or any thread starts, so
    // that the one variable names it for the whole process. (Qt's native interface could tell it
    // too, but only through private headers on Qt 5 and in another way on Qt 6.)
    if (!command.display.isEmpty()) qputenv("DISPLAY", command.display);
    // The arguments Qt reads: the program's own, and the platform when it is settled here.
    std::vector<char*> qt_arguments(argv, argv + argc);
    char platform_option[] = "-platform";
    char x11_platform[] = "xcb";
    CommandLine starting = command;
#ifdef Q_OS_LINUX
    qputenv("QT_QPA_PLATFORM", kPlatforms);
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
    set_widget_attributes(widgets);
    session_bus::leave_if_silent(std::chrono::seconds(2));
    PlatformMessages messages(command.platform);
    QApplication app(qt_argc, qt_arguments.data());
    messages.started();
    x11_look.reset();  // Qt is connected
    // Lets a Wayland compositor match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veskaro"));
    fit::keep_windows_on_screen();
    CalculatorGUI window;
    window.show();
    return app.exec();
}

}  // namespace startup
