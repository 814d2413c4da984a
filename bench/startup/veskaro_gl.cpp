// The program's start-up as it would be without Qt::AA_ForceRasterWidgets: everything else as in
// app/main.cpp, to measure what keeping the OpenGL stack out saves.
#include <QApplication>

#include "gui.h"

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
    QApplication app(argc, argv);
    CalculatorGUI window;
    window.show();
    return app.exec();
}
