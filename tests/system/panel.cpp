// A desktop panel along the bottom of the screen: a dock window that reserves its height with
// _NET_WM_STRUT and _NET_WM_STRUT_PARTIAL, so that the window manager leaves it out of the work
// area. Prints "mapped" once its window is mapped. Runs until killed. Usage: panel <height in pixels>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    const long height = argc == 2 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (height <= 0) {
        std::fputs("usage: panel <height in pixels>\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("panel: cannot open the display\n", stderr);
        return 1;
    }
    const int screen = DefaultScreen(display);
    const long width = DisplayWidth(display, screen);
    const Window panel = XCreateSimpleWindow(display, RootWindow(display, screen), 0,
                                             int(DisplayHeight(display, screen) - height), unsigned(width),
                                             unsigned(height), 0, 0, BlackPixel(display, screen));
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&dock), 1);
    // Left, right, top, bottom; then the start and end of each side's span.
    const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 4);
    XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(strut), 12);
    // Its place is its own: a window manager places a window that states none.
    XSizeHints place{};
    place.flags = USPosition | PPosition | PSize;
    place.x = 0;
    place.y = int(DisplayHeight(display, screen) - height);
    place.width = int(width);
    place.height = int(height);
    XSetWMNormalHints(display, panel, &place);
    XMapWindow(display, panel);
    XSync(display, False);
    // Said once the window is on the screen, for a test that starts the window manager after it.
    std::puts("mapped");
    std::fflush(stdout);
    for (XEvent event;;) XNextEvent(display, &event);
}
