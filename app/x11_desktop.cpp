#include "x11_desktop.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QList>
#include <cerrno>
#include <charconv>
#include <cstdlib>

namespace x11_desktop {

namespace {

// The Xft.dpi of the server `connection` reaches; 0 when it holds none.
int ask(xcb_connection_t* connection, int screen_number) {
    // The resource database is one text property of the root window; read at most this much.
    constexpr uint32_t kMaxResourceBytes = 1 << 20;
    if (xcb_connection_has_error(connection)) return 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 1; ++i) xcb_screen_next(&screens);
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                         kMaxResourceBytes / 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr) return 0;
    const int dpi = xft_dpi(QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                       xcb_get_property_value_length(reply)));
    std::free(reply);
    return dpi;
}

}  // namespace

Look::Look(const QByteArray& display, std::chrono::milliseconds deadline) {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        answered_ = true;  // as for a server that cannot be reached
        return;
    }
    // Before the application object exists the program runs no other thread, so the child may use
    // xcb and the allocator freely.
    child = ::fork();
    if (child == 0) {
        ::close(ends[0]);
        int screen_number = 0;
        xcb_connection_t* connection = xcb_connect(display.constData(), &screen_number);
        const int dpi = ask(connection, screen_number);
        if (::write(ends[1], &dpi, sizeof dpi) == sizeof dpi) {
            // Holds the connection until the look ends (or the program does): then the read ends.
            char ignored;
            while (::read(ends[1], &ignored, 1) < 0 && errno == EINTR) {
            }
        }
        ::_exit(0);  // the kernel closes the connection; nothing of the program's is run or flushed
    }
    ::close(ends[1]);
    held = ends[0];
    if (child < 0) {
        answered_ = true;
        return;
    }
    const auto until = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd watched{held, POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&watched, 1, int(left.count()) + 1) : 0;
        if (ready < 0 && errno == EINTR) continue;
        int dpi = 0;
        if (ready > 0 && ::read(held, &dpi, sizeof dpi) == sizeof dpi) {
            answered_ = true;
            dpi_ = dpi;
        } else {
            end_child();  // given up: the child and its connection end now
        }
        return;
    }
}

Look::~Look() { end_child(); }

void Look::end_child() {
    if (held >= 0) ::close(held);
    held = -1;
    if (child <= 0) return;
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    child = -1;
}

int xft_dpi(const QByteArray& resources) {
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith("Xft.dpi:")) continue;
        const QByteArray value = line.mid(int(sizeof "Xft.dpi:" - 1)).trimmed();
        int dpi = 0;
        const auto [end, error] = std::from_chars(value.constData(), value.constData() + value.size(), dpi);
        return error == std::errc() && end == value.constData() + value.size() && dpi > 0 ? dpi : 0;
    }
    return 0;
}

}  // namespace x11_desktop
