// Prints the window that owns an X selection (CLIPBOARD unless named), as a decimal id, or 0 when
// nobody owns it. The system tests use it to wait until a clipboard change has really happened:
// xclip returns before its background process has taken the selection.
// Usage: selection_owner [SELECTION]
#include <X11/Xlib.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc > 2) {
        std::fputs("usage: selection_owner [SELECTION]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("selection_owner: cannot open the display\n", stderr);
        return 1;
    }
    const Atom selection = XInternAtom(display, argc == 2 ? argv[1] : "CLIPBOARD", False);
    const Window owner = XGetSelectionOwner(display, selection);
    std::printf("%lu\n", static_cast<unsigned long>(owner));
    XCloseDisplay(display);
    return 0;
}
