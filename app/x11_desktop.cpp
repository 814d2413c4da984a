#include "x11_desktop.h"

#include <xcb/xcb.h>

#include <QByteArray>
#include <cstdlib>
#include <memory>

#include "startup.h"

namespace startup {

namespace {

// The X resource database is one text property of the root window; read at most this many bytes.
constexpr uint32_t kMaxResourceBytes = 1 << 20;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace

X11Desktop::X11Desktop() {
    int screen_number = 0;
    connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        connection = nullptr;
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 1; ++i) xcb_screen_next(&screens);
    const xcb_get_property_cookie_t resources =
        xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                         kMaxResourceBytes / 4);
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, resources, nullptr));
    if (reply) {
        xft_dpi = startup::xft_dpi(QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                              xcb_get_property_value_length(reply.get())));
    }
}

X11Desktop::~X11Desktop() {
    if (connection != nullptr) xcb_disconnect(connection);
}

}  // namespace startup
