#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// Start-up settings that must be in place before the application object exists.
namespace startup {

// Turns on Qt's high-DPI scaling with fractional factors kept as they are (1.25, 1.5) and high-DPI
// pixmaps. Qt's own variables still decide: QT_ENABLE_HIGHDPI_SCALING=0 or
// QT_AUTO_SCREEN_SCALE_FACTOR=0 turn the scaling off, QT_SCALE_FACTOR_ROUNDING_POLICY picks another
// rounding, QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS apply on top.
// The scaling is turned on when the desktop states a scale: a Wayland session (WAYLAND_DISPLAY),
// or an X server with the Xft.dpi resource, asked through DISPLAY. Elsewhere it stays off, as Qt 5
// would otherwise scale by the screen's physical density (100/96 on a plain Xvfb or offscreen).
void enable_high_dpi();

// The Xft.dpi value in the text of an X server's resource database (xrdb's format, one
// "name:\tvalue" per line); 0 when it holds none or no positive whole number.
int xft_dpi(const QByteArray& resources);

// Keeps the warnings of a platform plugin that failed out of the terminal when a later platform in
// QT_QPA_PLATFORM starts. While one exists and is not released, Qt's messages are held back:
// - a "Could not find/load the Qt platform plugin" message from qt.qpa.plugin closes a failed
//   attempt: the messages held since the previous such message, and this one, belong to it;
// - release(), called once the application object exists, passes every held message on in its
//   order, except those of failed attempts (their debug output, shown only when asked for,
//   stays), and stops holding;
// - a fatal message (no platform could start) first passes on everything held, failed attempts
//   included, so the user reads Qt's whole explanation.
// Messages go to the handler that was installed before. Only one may exist at a time.
class PlatformMessages {
public:
    PlatformMessages();
    ~PlatformMessages();  // releases if release() was not called
    PlatformMessages(const PlatformMessages&) = delete;
    PlatformMessages& operator=(const PlatformMessages&) = delete;

    void release();

private:
    struct Held {
        QtMsgType type;
        QByteArray file, function, category;  // copies of the context's texts
        int line;
        QString text;
        bool failed_attempt;  // printed while a platform plugin tried and failed
    };
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text);
    void pass_on(const Held& message) const;

    QtMessageHandler previous = nullptr;
    QVector<Held> held;
    int attempt_start = 0;  // index of the first message of the attempt in progress
    bool holding = false;
};

}  // namespace startup
