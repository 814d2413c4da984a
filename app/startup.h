#pragma once

#include <QByteArray>
#include <QtGlobal>

// The program's start-up: its own command-line options, the platform and the scale, all settled
// before the application object exists, then the one window.
namespace startup {

// Whether the widgets are kept off the OpenGL stack (the program) or not (the benchmark that
// measures what that saves).
enum class Widgets { raster, default_surface };

// The whole program: answers --help and --version and refuses an unknown option without a display,
// asks Qt for Wayland first and X11 second on Linux, scales for the desktop, builds the window and
// runs the event loop. Returns the exit status: 0 after --help and --version, 2 for an unknown
// option, else the event loop's result.
// When no platform starts it says so in plain words, lets Qt explain, and exits with status 1.
int run(int& argc, char** argv, Widgets widgets = Widgets::raster);

// What the command line asks for. Qt's own options, single or double dash, with their values, are
// passed over; anything else starting with a dash is an unknown option.
struct CommandLine {
    enum class Action { run, help, version, unknown_option };
    Action action = Action::run;
    QByteArray unknown;   // the unknown option, as given
    QByteArray platform;  // the value of Qt's -platform option; empty when not given
};
CommandLine parse_command_line(int argc, const char* const* argv);

// Sets Qt's scale for the desktop the program will open on; called before the application object
// exists. High-DPI scaling keeps fractional factors as they are (1.25, 1.5). Qt's own variables
// still decide: QT_ENABLE_HIGHDPI_SCALING=0 or QT_AUTO_SCREEN_SCALE_FACTOR=0 turn the scaling off,
// QT_SCALE_FACTOR_ROUNDING_POLICY picks another rounding, QT_SCALE_FACTOR and
// QT_SCREEN_SCALE_FACTORS apply on top. The desktop's scale is the Wayland compositor's, or on X11
// the Xft.dpi resource; elsewhere there is none.
void set_scale(const CommandLine& command);

// The --help text, ending in a line break.
QByteArray usage();

// The Xft.dpi value in the text of an X server's resource database (xrdb's format, one
// "name:\tvalue" per line); 0 when it holds none or no positive whole number.
int xft_dpi(const QByteArray& resources);

// Keeps the warnings of a platform plugin that failed out of the terminal when a later platform in
// QT_QPA_PLATFORM starts. While one exists and is not released, the messages Qt sends on the
// thread that made it are held back (other threads' pass straight on):
// - a "Could not find/load the Qt platform plugin" message from qt.qpa.plugin closes a failed
//   attempt: everything held up to it belongs to failed attempts;
// - release(), called once the application object exists, passes on in their order the messages
//   after the last failed attempt and the debug output of the failed ones (shown only when asked
//   for), and stops holding;
// - a fatal message (no platform could start) prints a line saying in plain words that VESKARO
//   needs a graphical desktop, then passes on everything held and the fatal message itself, so
//   the user reads Qt's whole explanation, and ends the process with status 1 (no abort).
// Messages go to the handler that was installed before. Only one may exist at a time.
class PlatformMessages {
  public:
    PlatformMessages();
    ~PlatformMessages();  // releases if release() was not called
    PlatformMessages(const PlatformMessages&) = delete;
    PlatformMessages& operator=(const PlatformMessages&) = delete;

    void release();
};

}  // namespace startup
