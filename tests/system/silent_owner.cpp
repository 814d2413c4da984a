// Takes an X selection (CLIPBOARD unless named) as a program that hangs while holding the
// clipboard: it never answers a request for it. With --after MS TEXT it answers each request that
// many milliseconds late instead, offering TEXT as UTF8_STRING, as a slow program. Prints "ready"
// once it owns the selection, then runs until it is killed.
// Usage: silent_owner [--after MS TEXT] [SELECTION]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char* argv[]) {
    int arg = 1;
    long delay_ms = -1;  // never
    const char* text = "";
    if (arg + 2 < argc && std::strcmp(argv[arg], "--after") == 0) {
        delay_ms = std::strtol(argv[arg + 1], nullptr, 10);
        text = argv[arg + 2];
        arg += 3;
    }
    if (argc - arg > 1) {
        std::fputs("usage: silent_owner [--after MS TEXT] [SELECTION]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("silent_owner: cannot open the display\n", stderr);
        return 1;
    }
    const Atom selection = XInternAtom(display, arg < argc ? argv[arg] : "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fputs("silent_owner: could not take the selection\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    // Reads its events, so the connection stays healthy; answers none, or each one late.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest || delay_ms < 0) continue;
        std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property == None ? request.target : request.property;
        if (request.target == targets) {
            const Atom offered[] = {targets, utf8};
            XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
        } else if (request.target == utf8) {
            XChangeProperty(display, request.requestor, reply.property, utf8, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text), int(std::strlen(text)));
        } else {
            reply.property = None;
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }
}
