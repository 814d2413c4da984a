// Takes an X selection (CLIPBOARD unless named) and never answers a request for it, as a program
// that hangs while holding the clipboard. Prints "ready" once it owns the selection, then waits
// until it is killed.
// Usage: silent_owner [SELECTION]
#include <X11/Xlib.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc > 2) {
        std::fputs("usage: silent_owner [SELECTION]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("silent_owner: cannot open the display\n", stderr);
        return 1;
    }
    const Atom selection = XInternAtom(display, argc > 1 ? argv[1] : "CLIPBOARD", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fputs("silent_owner: could not take the selection\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    // Reads its events, so the connection stays healthy, and answers none.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
