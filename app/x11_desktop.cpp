#include "x11_desktop.h"

#include <xcb/xcb.h>

#include <QList>
#include <charconv>
#include <cstdlib>
#include <memory>

namespace x11_desktop {

namespace {
xcb_connection_t* kept = nullptr;
}

void let_go() {
    if (kept != nullptr) xcb_disconnect(kept);
    kept = nullptr;
}

int xft_dpi_of(const QByteArray& display) {
    // The resource database is one text property of the root window; read at most this much.
    constexpr uint32_t kMaxResourceBytes = 1 << 20;
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(display.constData(), &screen_number);
    int dpi = 0;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen_number && screens.rem > 1; ++i) xcb_screen_next(&screens);
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                             kMaxResourceBytes / 4);
        const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection, cookie, nullptr), &std::free);
        if (reply) {
            dpi = xft_dpi(QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                     xcb_get_property_value_length(reply.get())));
        }
    }
    let_go();
    kept = connection;
    return dpi;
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
