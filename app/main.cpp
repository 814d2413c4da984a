#include <QApplication>

#include "gui.h"
#include "startup.h"

namespace {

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
    next_message_handler = qInstallMessageHandler(&drop_closed_frame_lookup);
    // Lets a Wayland compositor match the window to its desktop entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("veskaro"));
    CalculatorGUI window;
    window.show();
    return app.exec();
}
