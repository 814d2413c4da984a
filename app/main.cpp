#include <QApplication>

#include "gui.h"
#include "startup.h"

int main(int argc, char* argv[]) {
#ifdef Q_OS_LINUX
    // Wayland first, X11 second, whatever the environment said.
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
#endif
    startup::enable_high_dpi();
    // The window draws nothing with OpenGL: keep the GL stack from loading at start-up.
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    // Falling back from Wayland to X11 is the expected path on an X11 desktop: say nothing about it.
    startup::PlatformMessages platform_messages;
    QApplication app(argc, argv);
    platform_messages.release();
    // Lets a Wayland compositor match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veskaro"));
    CalculatorGUI window;
    window.show();
    return app.exec();
}
