#include "x11_selection.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QList>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "clipboard_text.h"

namespace x11_selection {

namespace {

using Clock = std::chrono::steady_clock;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The property on our window that the owner writes the answers to.
constexpr char kProperty[] = "VESKARO_SELECTION";
// The most targets read from an owner's list: more than any program offers.
constexpr uint32_t kMaxTargets = 1024;

// One read: the connection, the window the owner answers to, and the deadline for it all.
class Reader {
  public:
    Reader(xcb_connection_t* connection, int screen_number, Clock::time_point deadline)
        : connection(connection), deadline(deadline) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        for (int i = 0; i < screen_number && screens.rem > 1; ++i) xcb_screen_next(&screens);
        window = xcb_generate_id(connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
    }

    // The atoms of these names, asked of the server together.
    QList<xcb_atom_t> atoms(const QList<QByteArray>& names) {
        QList<xcb_intern_atom_cookie_t> cookies;
        for (const QByteArray& name : names)
            cookies << xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData());
        QList<xcb_atom_t> atoms;
        for (const xcb_intern_atom_cookie_t& cookie : cookies) {
            const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
            atoms << (reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE));
        }
        return atoms;
    }

    // The names of these atoms, asked of the server together.
    QList<QByteArray> names(const QList<xcb_atom_t>& atoms) {
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (xcb_atom_t atom : atoms) cookies << xcb_get_atom_name(connection, atom);
        QList<QByteArray> names;
        for (const xcb_get_atom_name_cookie_t& cookie : cookies) {
            const Reply<xcb_get_atom_name_reply_t> reply(
                xcb_get_atom_name_reply(connection, cookie, nullptr));
            names << (reply ? QByteArray(xcb_get_atom_name_name(reply.get()),
                                         xcb_get_atom_name_name_length(reply.get()))
                            : QByteArray());
        }
        return names;
    }

    // Asks the owner of `selection` for it as `target`, written to `property` on our window. Returns
    // whether it answered in time; `given` is then whether it gave the data (not refused it).
    bool convert(xcb_atom_t selection, xcb_atom_t target, xcb_atom_t property, bool& given) {
        xcb_convert_selection(connection, window, selection, target, property, XCB_CURRENT_TIME);
        Reply<xcb_generic_event_t> event = next([&](const xcb_generic_event_t* e) {
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY) return false;
            const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(e);
            return notify->requestor == window && notify->selection == selection;
        });
        if (!event) return false;
        given = reinterpret_cast<const xcb_selection_notify_event_t*>(event.get())->property != XCB_ATOM_NONE;
        return true;
    }

    // Takes `property` off our window: its data and type, at most `max_bytes` of it (`cut` tells
    // whether there was more). A request to the server alone, which answers at once.
    QByteArray take(xcb_atom_t property, int max_bytes, xcb_atom_t& type, int& format, bool& cut) {
        const uint32_t units = uint32_t(max_bytes) / 4 + 1;
        const Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, units), nullptr));
        type = XCB_ATOM_NONE;
        format = 8;
        cut = false;
        if (!reply) return {};
        type = reply->type;
        format = reply->format == 0 ? 8 : reply->format;
        const int size = xcb_get_property_value_length(reply.get());  // in bytes, whatever the format
        cut = reply->bytes_after > 0 || size > max_bytes;
        return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                          std::min(size, max_bytes));
    }

    // The rest of an incremental transfer into `property`: each piece as the owner writes it, until
    // an empty one. Returns whether it ended in time; `data` is cut at `max_bytes`.
    bool take_pieces(xcb_atom_t property, int max_bytes, QByteArray& data) {
        for (;;) {
            const Reply<xcb_generic_event_t> event = next([&](const xcb_generic_event_t* e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
                const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(e);
                return change->window == window && change->atom == property &&
                       change->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!event) return false;
            xcb_atom_t type;
            int format;
            bool cut;
            const QByteArray piece = take(property, max_bytes - int(data.size()), type, format, cut);
            if (piece.isEmpty() && !cut) return true;
            data += piece;
            if (cut || data.size() >= max_bytes) return true;  // more than a paste takes: no more
        }
    }

    ~Reader() {
        xcb_destroy_window(connection, window);
        xcb_flush(connection);
    }

  private:
    // The next event that `wanted` takes, waited for until the deadline; null once it has passed or
    // the connection broke. Other events are dropped.
    Reply<xcb_generic_event_t> next(const std::function<bool(const xcb_generic_event_t*)>& wanted) {
        xcb_flush(connection);
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
                Reply<xcb_generic_event_t> owned(event);
                if (wanted(event)) return owned;
            }
            if (xcb_connection_has_error(connection)) return nullptr;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return nullptr;
            pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&fd, 1, int(std::min<long long>(left.count() + 1, 60000)));
        }
    }

    xcb_connection_t* connection;
    Clock::time_point deadline;
    xcb_window_t window = 0;
};

}  // namespace

std::optional<Answer> read(const QByteArray& display, const char* selection_name,
                           std::chrono::milliseconds deadline, int max_bytes) {
    const Clock::time_point started = Clock::now();
    int screen_number = 0;
    const std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(
        xcb_connect(display.isEmpty() ? nullptr : display.constData(), &screen_number), xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return std::nullopt;
    Answer answer;
    {
        Reader reader(connection.get(), screen_number, started + deadline);
        const QList<xcb_atom_t> atoms =
            reader.atoms({selection_name, "TARGETS", "INCR", QByteArray(kProperty)});
        const xcb_atom_t selection = atoms[0], targets = atoms[1], incr = atoms[2], property = atoms[3];
        bool given = false;
        if (!reader.convert(selection, targets, property, given)) {
            answer.answered = false;
            return answer;
        }
        if (!given) return answer;  // no list of targets: no text, as Qt reads it
        xcb_atom_t type;
        int format;
        bool cut;
        const QByteArray list = reader.take(property, int(kMaxTargets * 4), type, format, cut);
        if (format != 32 || type == incr) return answer;  // no list Qt would read either
        QList<xcb_atom_t> offered;
        for (int i = 0; i + 4 <= list.size(); i += 4) {
            xcb_atom_t atom;
            std::memcpy(&atom, list.constData() + i, 4);
            if (atom != XCB_ATOM_NONE) offered << atom;
        }
        // An owner this slow would take as long again for the text: more than the deadline in all.
        if (Clock::now() - started > deadline / 2) {
            answer.answered = false;
            return answer;
        }
        const QList<QByteArray> names = reader.names(offered);
        // Each target in turn while the owner refuses it, as Qt asks.
        for (const int chosen : clipboard_text::x11_text_targets(names)) {
            if (!reader.convert(selection, offered[chosen], property, given)) {
                answer.answered = false;
                return answer;
            }
            if (!given) continue;
            QByteArray data = reader.take(property, max_bytes, type, format, cut);
            if (type == incr) {
                data.clear();
                if (!reader.take_pieces(property, max_bytes, data)) {
                    answer.answered = false;
                    return answer;
                }
            }
            answer.data = data;
            answer.target = names[chosen];
            return answer;
        }
    }
    return answer;
}

}  // namespace x11_selection
