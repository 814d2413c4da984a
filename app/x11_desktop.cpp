#include "x11_desktop.h"

#include <xcb/xcb.h>

#include <QList>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace x11_desktop {

// What the asking thread and the look share. xcb waits on a server without any deadline of its
// own, so the asking happens on a thread of its own that the look waits for with one.
struct Asking {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    bool given_up = false;  // by the look: the thread then closes the connection itself
    xcb_connection_t* connection = nullptr;
    int dpi = 0;
};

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

Look::Look(const QByteArray& display, std::chrono::milliseconds deadline)
    : asking(std::make_shared<Asking>()) {
    std::thread([asking = asking, display] {
        int screen_number = 0;
        xcb_connection_t* connection = xcb_connect(display.constData(), &screen_number);
        const int dpi = ask(connection, screen_number);
        const std::lock_guard<std::mutex> lock(asking->mutex);
        asking->done = true;
        if (asking->given_up) {
            xcb_disconnect(connection);
            return;
        }
        asking->connection = connection;
        asking->dpi = dpi;
        asking->done_changed.notify_one();
    }).detach();
    std::unique_lock<std::mutex> lock(asking->mutex);
    if (asking->done_changed.wait_for(lock, deadline, [this] { return asking->done; })) {
        answered_ = true;
        dpi_ = asking->dpi;
    } else {
        asking->given_up = true;
    }
}

Look::~Look() {
    const std::lock_guard<std::mutex> lock(asking->mutex);
    if (asking->connection != nullptr) xcb_disconnect(asking->connection);
    asking->connection = nullptr;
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
