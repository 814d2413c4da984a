#include <QApplication>

#include "gui.h"

int main(int argc, char* argv[]) {
#ifdef Q_OS_LINUX
    // Wayland first, X11 second, whatever the environment said.
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
#endif
    // The window draws nothing with OpenGL: keep the GL stack from loading at start-up.
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);
    // Lets a Wayland compositor match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veskaro"));
    CalculatorGUI window;
    window.show();
    return app.exec();
}
