// Takes an X selection (CLIPBOARD unless named) as a program that hangs or crawls while holding
// the clipboard. Without options it never answers a request for it. The options make it slow in
// one way each, listing the plain-text targets desktop programs list (UTF8_STRING,
// text/plain;charset=utf-8, STRING, TEXT, text/plain) and sending its text as any of them:
//   --after MS TEXT      answers each request that many milliseconds late, as a slow program;
//   --formats-after MS   lists its targets that many milliseconds late, and then never sends the
//                        text;
//   --incr MS TEXT       lists its targets at once and sends TEXT in an incremental transfer, one
//                        byte each MS milliseconds;
//   --offer TARGET TEXT  (given once or more) lists only those targets, at once, and sends each
//                        its TEXT, the bytes as given, with the target as the type.
// Prints "ready" once it owns the selection and then "asked TARGET" for each request, then runs
// until it is killed. A requestor that has gone away meanwhile is no error.
// Usage: silent_owner [--after MS TEXT | --formats-after MS | --incr MS TEXT |
//                      --offer TARGET TEXT...] [SELECTION]
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

enum class Mode { silent, after, formats_after, incr, offer };

void sleep_ms(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The requestor may have given up and destroyed its window: writing to it then fails, and Xlib's
// own handler would end the program.
int ignore_error(Display*, XErrorEvent*) { return 0; }

int usage() {
    std::fputs(
        "usage: silent_owner [--after MS TEXT | --formats-after MS | --incr MS TEXT |"
        " --offer TARGET TEXT...] [SELECTION]\n",
        stderr);
    return 2;
}

void put_text(Display* display, Window window, Atom property, Atom type, const std::string& text) {
    XChangeProperty(display, window, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
}

}  // namespace

int main(int argc, char* argv[]) {
    int arg = 1;
    Mode mode = Mode::silent;
    long delay_ms = 0;
    std::string text;
    std::vector<std::pair<std::string, std::string>> offers;  // target name, its text
    if (arg + 2 < argc && std::strcmp(argv[arg], "--after") == 0) {
        mode = Mode::after;
        delay_ms = std::strtol(argv[arg + 1], nullptr, 10);
        text = argv[arg + 2];
        arg += 3;
    } else if (arg + 1 < argc && std::strcmp(argv[arg], "--formats-after") == 0) {
        mode = Mode::formats_after;
        delay_ms = std::strtol(argv[arg + 1], nullptr, 10);
        arg += 2;
    } else if (arg + 2 < argc && std::strcmp(argv[arg], "--incr") == 0) {
        mode = Mode::incr;
        delay_ms = std::strtol(argv[arg + 1], nullptr, 10);
        text = argv[arg + 2];
        arg += 3;
    } else {
        while (arg + 2 < argc && std::strcmp(argv[arg], "--offer") == 0) {
            mode = Mode::offer;
            offers.emplace_back(argv[arg + 1], argv[arg + 2]);
            arg += 3;
        }
    }
    if (argc - arg > 1 || (arg < argc && argv[arg][0] == '-')) return usage();
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fputs("silent_owner: cannot open the display\n", stderr);
        return 1;
    }
    XSetErrorHandler(ignore_error);
    const Atom selection = XInternAtom(display, arg < argc ? argv[arg] : "CLIPBOARD", False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom incr = XInternAtom(display, "INCR", False);
    std::vector<Atom> offered{targets};
    if (mode == Mode::offer) {
        for (const auto& offer : offers) offered.push_back(XInternAtom(display, offer.first.c_str(), False));
    } else {
        // The plain-text targets desktop programs list; each is answered with the same text.
        for (const char* name : {"UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "text/plain"})
            offered.push_back(XInternAtom(display, name, False));
    }
    const auto is_text = [&](Atom target) {
        return mode != Mode::offer && target != targets &&
               std::find(offered.begin(), offered.end(), target) != offered.end();
    };
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fputs("silent_owner: could not take the selection\n", stderr);
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    // The incremental transfer under way: where it goes, and how much of the text has gone.
    Window incr_window = None;
    Atom incr_property = None;
    Atom incr_type = None;
    size_t incr_sent = 0;
    // Reads its events, so the connection stays healthy.
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == PropertyNotify && incr_window != None && event.xproperty.window == incr_window &&
            event.xproperty.atom == incr_property && event.xproperty.state == PropertyDelete) {
            // The requestor took the last piece: the next byte, or the empty piece that ends it.
            sleep_ms(delay_ms);
            put_text(display, incr_window, incr_property, incr_type, text.substr(incr_sent, 1));
            if (incr_sent == text.size()) {
                XSelectInput(display, incr_window, NoEventMask);
                incr_window = None;
            }
            ++incr_sent;
            XFlush(display);
            continue;
        }
        if (event.type != SelectionRequest || mode == Mode::silent) continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        char* name = XGetAtomName(display, request.target);
        std::printf("asked %s\n", name ? name : "?");
        std::fflush(stdout);
        const std::string target_name = name ? name : "";
        XFree(name);
        if (mode == Mode::after) sleep_ms(delay_ms);
        if (mode == Mode::formats_after) {
            if (request.target != targets) continue;  // the text never comes
            sleep_ms(delay_ms);
        }
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = request.property == None ? request.target : request.property;
        if (request.target == targets) {
            XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered.data()), int(offered.size()));
        } else if (mode == Mode::incr && is_text(request.target)) {
            // Announces the transfer, and sends each piece once the requestor deleted the last.
            const long size = long(text.size());
            XSelectInput(display, request.requestor, PropertyChangeMask);
            XChangeProperty(display, request.requestor, reply.property, incr, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&size), 1);
            incr_window = request.requestor;
            incr_property = reply.property;
            incr_type = request.target;
            incr_sent = 0;
        } else if (mode == Mode::after && is_text(request.target)) {
            put_text(display, request.requestor, reply.property, request.target, text);
        } else {
            reply.property = None;
            for (const auto& offer : offers)
                if (offer.first == target_name) {
                    reply.property = request.property == None ? request.target : request.property;
                    put_text(display, request.requestor, reply.property, request.target, offer.second);
                }
        }
        XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(display);
    }
}
