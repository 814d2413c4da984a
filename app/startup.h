#pragma once

#include <memory>

#include "command_line.h"

// The program's start-up: its command line read and the desktop's scale settled before the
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

// The desktop's scale, set before the application object exists. High-DPI scaling keeps
// fractional factors as they are (1.25, 1.5), and Qt's own variables still decide. The platform
// Qt will start (-platform, else QT_QPA_PLATFORM) is settled first. On Wayland the compositor's
// scale applies; on X11 the Xft.dpi resource of the display Qt will open (-display, else
// DISPLAY), read by Qt itself: the program only looks whether there is one, since without it Qt 5
// would scale by the screen's physical size, and keeps a value out of 96..480 dpi to the nearer
// end of that range (through QT_FONT_DPI, unless the user set it). That look waits at most three
// seconds for the server. Any other platform (offscreen, minimal) is not scaled and no X server
// is asked. QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS set to values Qt would take but not draw
// the whole window with at that desktop scale are then removed, each with a line on stderr
// (fit::pass_over_undrawable_scales). Returns what must stay open until the application object
// has connected (the X look's connection), or null.
[[nodiscard]] std::shared_ptr<void> set_scale(const CommandLine& command);

// What the window asks of Qt before the application object exists: a menu bar drawn in the window
// (no global menu service asked for) and, for Widgets::raster, widgets that never load the OpenGL
// stack. Anything else that builds the window on a real display calls it too, so that it starts
// with the same libraries loaded as the program.
void set_widget_attributes(Widgets widgets = Widgets::raster);

}  // namespace startup
