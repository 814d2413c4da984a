#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <array>
#include <memory>

// The program's start-up: its own command-line options and the desktop's scale, settled before the
// application object exists, then the one window.
namespace startup {

// Whether the widgets are kept off the OpenGL stack (the program) or not (the benchmark that
// measures what that saves).
enum class Widgets { raster, default_surface };

// The whole program: answers --help and --version and refuses an unknown option without a display,
// asks Qt for Wayland first and X11 second on Linux, scales for the desktop, builds the window and
// runs the event loop. Returns the exit status: 0 after --help and --version, 2 for an unknown
// option, else the event loop's result. When no platform starts it says so in plain words, lets Qt
// explain, and exits with status 1.
int run(int& argc, char** argv, Widgets widgets = Widgets::raster);

// One of Qt's own command-line options, without its leading dash; Qt takes each with one dash or
// two. The test of this table hands every entry to Qt and checks that Qt takes it, with its value.
struct QtOption {
    const char* name;
    bool value;   // followed by a value
    bool equals;  // also written "-name=value"
    bool x11;     // taken only on the X11 platform
};
extern const std::array<QtOption, 24> kQtOptions;

// What the command line asks for. Qt's own options, single or double dash, with their values, are
// passed over; anything else starting with a dash is an unknown option.
struct CommandLine {
    enum class Action { run, help, version, unknown_option };
    Action action = Action::run;
    QByteArray unknown;   // the unknown option, as given
    QByteArray platform;  // the value of Qt's -platform option; empty when not given
    QByteArray display;   // the value of Qt's -display option; empty when not given
};
CommandLine parse_command_line(int argc, const char* const* argv);

// The --help text, ending in a line break.
QByteArray usage();

// An argument as the one-line refusal of an unknown option shows it: control characters and other
// invisible ones written as escapes (\n, \x1b, \u202e), and cut after 40 characters with "...".
QByteArray printable(const QByteArray& argument);

// The desktop's scale, set before the application object exists. High-DPI scaling keeps
// fractional factors as they are (1.25, 1.5), and Qt's own variables still decide. The platform
// Qt will start (-platform, else QT_QPA_PLATFORM) is settled first. On Wayland the compositor's
// scale applies; on X11 the Xft.dpi resource of the display Qt will open (-display, else
// DISPLAY), read by Qt itself: the program only looks whether there is one, since without it Qt 5
// would scale by the screen's physical size, and keeps a value out of 96..480 dpi to the nearer
// end of that range (through QT_FONT_DPI, unless the user set it). That look waits at most three
// seconds for the server. Any other platform (offscreen, minimal) is not scaled and no X server
// is asked. Returns what must stay open until the application object has connected (the X
// look's connection), or null.
[[nodiscard]] std::shared_ptr<void> set_scale(const CommandLine& command);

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

}  // namespace startup
