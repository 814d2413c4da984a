// The program's start-up as it would be without Qt::AA_ForceRasterWidgets: everything else as in
// app/main.cpp, to measure what keeping the OpenGL stack out saves.
#include <QApplication>

#include "gui.h"
#include "startup.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    startup::enable_high_dpi();
    startup::PlatformMessages platform_messages;
    QApplication app(argc, argv);
    platform_messages.release();
    QGuiApplication::setDesktopFileName(QStringLiteral("veskaro"));
    CalculatorGUI window;
    window.show();
    return app.exec();
}
