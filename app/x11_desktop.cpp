#include "x11_desktop.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QByteArray>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "startup.h"

namespace startup {

namespace {

// The X resource database is one text property of the root window; read at most this many bytes.
constexpr uint32_t kMaxResourceBytes = 1 << 20;
// A window manager answers a frame request at once; one that has not after this does not answer.
constexpr std::chrono::milliseconds kFrameAnswerTime{300};

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// Asks for an atom only if some client, such as the window manager, has made it.
xcb_intern_atom_cookie_t existing_atom(xcb_connection_t* connection, const char* name) {
    return xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name);
}

xcb_atom_t atom_of(xcb_connection_t* connection, xcb_intern_atom_cookie_t cookie) {
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_get_property_cookie_t cardinals_of(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                                       uint32_t count) {
    return xcb_get_property(connection, 0, window, property, XCB_ATOM_CARDINAL, 0, count);
}

// The 32-bit values of a property reply; empty when the property is missing or of another format.
std::vector<uint32_t> cardinals(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
    const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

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
    root = screens.data->root;
    area = QSize(screens.data->width_in_pixels, screens.data->height_in_pixels);

    // The questions go out together and cost one exchange, two when a window manager is there.
    const xcb_get_property_cookie_t resources = xcb_get_property(
        connection, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kMaxResourceBytes / 4);
    const xcb_intern_atom_cookie_t workarea_atom = existing_atom(connection, "_NET_WORKAREA");
    const xcb_intern_atom_cookie_t desktop_atom = existing_atom(connection, "_NET_CURRENT_DESKTOP");
    {
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, resources, nullptr));
        if (reply) {
            xft_dpi =
                startup::xft_dpi(QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                            xcb_get_property_value_length(reply.get())));
        }
    }
    const xcb_atom_t workarea = atom_of(connection, workarea_atom);
    const xcb_atom_t current_desktop = atom_of(connection, desktop_atom);
    if (workarea == XCB_ATOM_NONE) return;
    // Four values (x, y, width, height) per desktop; room for 32 desktops.
    const xcb_get_property_cookie_t areas = cardinals_of(connection, root, workarea, 4 * 32);
    const std::vector<uint32_t> desktop =
        current_desktop == XCB_ATOM_NONE
            ? std::vector<uint32_t>{}
            : cardinals(connection, cardinals_of(connection, root, current_desktop, 1));
    const std::vector<uint32_t> values = cardinals(connection, areas);
    const std::size_t index = desktop.empty() ? 0 : desktop.front();
    if (values.size() < 4 * (index + 1)) return;
    area = QSize(int(values[4 * index + 2]), int(values[4 * index + 3]));
    has_window_manager = true;
}

X11Desktop::~X11Desktop() {
    if (connection != nullptr) xcb_disconnect(connection);
}

std::optional<QMargins> X11Desktop::frame_extents() {
    if (!has_window_manager) return std::nullopt;
    const xcb_intern_atom_cookie_t request_cookie = existing_atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_intern_atom_cookie_t extents_cookie = existing_atom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = atom_of(connection, request_cookie);
    const xcb_atom_t extents = atom_of(connection, extents_cookie);
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return std::nullopt;

    // An unmapped window of our own, whose frame the window manager writes into a property of it.
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    // Of a fixed size like the program's, so that the frame has no resize handles.
    constexpr uint32_t kMinMaxSize = (1 << 4) | (1 << 5);
    const uint32_t size_hints[18] = {kMinMaxSize, 0, 0, 0, 0, 1, 1, 1, 1};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NORMAL_HINTS,
                        XCB_ATOM_WM_SIZE_HINTS, 32, 18, size_hints);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = request;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    const auto deadline = std::chrono::steady_clock::now() + kFrameAnswerTime;
    bool answered = false;
    while (!answered && !xcb_connection_has_error(connection)) {
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection)}) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->atom == extents) {
                answered = true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (answered || left.count() <= 0) break;
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&descriptor, 1, int(left.count()) + 1);
    }
    std::optional<QMargins> frame;
    if (answered) {
        // Left, right, top, bottom.
        const std::vector<uint32_t> sides =
            cardinals(connection, cardinals_of(connection, window, extents, 4));
        if (sides.size() == 4) frame = QMargins(int(sides[0]), int(sides[2]), int(sides[1]), int(sides[3]));
    }
    xcb_destroy_window(connection, window);
    xcb_flush(connection);
    return frame;
}

}  // namespace startup
