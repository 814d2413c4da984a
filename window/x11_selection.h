#pragma once

#include <QByteArray>
#include <chrono>
#include <optional>

// Reading the text of an X selection that another program holds, on a connection of our own and
// within one deadline for the whole read. Qt waits up to 5 s for each request to the owner (its
// list of formats, its text, every piece of an incremental transfer) with no bound in all, so an
// owner that answers slowly enough could hold the window as long as it likes.
namespace x11_selection {

struct Answer {
    bool answered = true;  // false when the owner left a request unanswered until the deadline
    QByteArray data;       // the text as the owner sent it; empty when it offers none
    QByteArray target;     // the target it came in (UTF8_STRING, STRING, ...); empty with no text
};

// The text of `selection` (CLIPBOARD or PRIMARY) on the X display of that name (as in DISPLAY),
// asked for as a paste asks: the owner's list of targets, then its plain text as Qt asks for it
// (clipboard_text::x11_text_targets), nothing else. An owner that took more than half of the time
// to list its targets is not asked for the text, which would take as long: it counts as not
// answering. The connection is opened for the read and closed before it returns; all the waiting
// on the owner is for its events, against the deadline. At most `max_bytes` of the text are kept:
// a longer one comes back cut there. Nothing when no connection to the display could be made.
std::optional<Answer> read(const QByteArray& display, const char* selection,
                           std::chrono::milliseconds deadline, int max_bytes);

}  // namespace x11_selection
