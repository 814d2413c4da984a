// Prints the window that owns an X selection (CLIPBOARD unless named), as a decimal id, or 0 when
// nobody owns it. With --next it first prints "ready", once it is listening, and then waits for
// the next time a program takes the selection, the same owner taking it again included, and
// prints that owner.
// The system tests use it to wait until a clipboard change has really happened: xclip returns
// before its background process has taken the selection, and a copy made by the program shows
// only as the program taking the clipboard, in the order it handles its keys.
// Usage: selection_owner [--next] [SELECTION]
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    int arg = 1;
    const bool next = arg < argc && std::strcmp(argv[arg], "--next") == 0;
    if (next) ++arg;
    if (argc - arg > 1) {
        std::fputs("usage: selection_owner [--next] [SELECTION]\n", stderr);
        return 2;
    }
    const char* name = arg < argc ? argv[arg] : "CLIPBOARD";
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("selection_owner: cannot open the display\n", stderr);
        return 1;
    }
    const Atom selection = XInternAtom(display, name, False);
    if (!next) {
        std::printf("%lu\n", static_cast<unsigned long>(XGetSelectionOwner(display, selection)));
        XCloseDisplay(display);
        return 0;
    }

    int event_base = 0;
    int error_base = 0;
    if (!XFixesQueryExtension(display, &event_base, &error_base)) {
        std::fputs("selection_owner: the X server has no XFIXES\n", stderr);
        return 1;
    }
    XFixesSelectSelectionInput(display, DefaultRootWindow(display), selection,
                               XFixesSetSelectionOwnerNotifyMask);
    // Listening once the server has the request: only then may the caller make the change.
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != event_base + XFixesSelectionNotify) continue;
        const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        if (notify.selection != selection || notify.owner == None) continue;
        std::printf("%lu\n", static_cast<unsigned long>(notify.owner));
        break;
    }
    XCloseDisplay(display);
    return 0;
}
