#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace startup {

// Qt's messages while the platform starts and afterwards, through one handler:
// - while starting, the messages are held back. A "Could not find/load the Qt platform plugin"
//   message from qt.qpa.plugin closes a failed attempt: everything held up to it belongs to
//   failed attempts, such as Wayland's before the fall-back to X11;
// - started(), called once the application object exists, passes on in their order the messages
//   after the last failed attempt and the debug output of the failed ones (shown only when asked
//   for); from then on messages pass straight on;
// - a fatal message while starting (no platform could start) prints a line saying in plain words
//   that VESKARO needs a graphical desktop, or, when -platform named one, that this platform
//   cannot start; then everything held and the fatal message itself, so the user reads Qt's whole
//   explanation, and ends the process with status 1 (no abort);
// - dropped at any time: Qt's remark that XDG_RUNTIME_DIR is not set (a desktop without one is no
//   fault of the program's), and the X11 platform's BadWindow error for a window manager's frame
//   that closed while Qt looked for the window under the pointer.
// Messages go to the handler that was installed before, which is put back on destruction. The
// program sends the Wayland client library's own complaints through Qt's logging too, so that a
// failed Wayland attempt is held whole. Only one may exist at a time.
class PlatformMessages {
  public:
    explicit PlatformMessages(const QByteArray& platform = {});
    ~PlatformMessages();
    PlatformMessages(const PlatformMessages&) = delete;
    PlatformMessages& operator=(const PlatformMessages&) = delete;

    void started();
};

#ifdef Q_OS_LINUX
// Sends the Wayland client library's complaints (such as a missing XDG_RUNTIME_DIR), which it
// writes straight to the terminal, through Qt's logging, where they are held with the failed
// attempt they belong to. Loads the library as the Wayland platform would; it stays loaded.
void log_wayland_through_qt();
#endif

}  // namespace startup
