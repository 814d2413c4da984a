#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QList>
#include <QString>

class QMimeData;

// Reading the text to paste from the clipboard or the primary selection. Another program's
// clipboard is read while the window waits: Qt waits up to its time-out for each request, so the
// reading asks that program as little as a paste needs, and on X11 reads it itself with one
// deadline for the whole read.
namespace clipboard_text {

struct Pasted {
    QString text;          // the plain text offered; empty when there is none
    QByteArray own_form;   // the data in the window's own format, read only from this process's data
    bool answered = true;  // false when another program holds it and left a request unanswered
};

// The text of `mode`'s clipboard, read through Qt. `own_data` is the data the window put on the
// clipboard, null once Qt has let it go; when the clipboard still holds it, it is read as it is,
// `own_format` included. Another program is asked for its list of formats (one wait at most) and,
// only when that list came within half of Qt's time-out, for its plain text; its data in
// `own_format` is never asked for. Qt bounds each request, not the read: on X11 an owner that
// answers the list and never the text costs one more wait per text format Qt tries, and one that
// sends its text in pieces one wait per piece.
Pasted read(QClipboard::Mode mode, const QString& own_format, const QMimeData* own_data);

// The same read, on Qt's X11 platform bounded in all: when another program holds the selection,
// it is read by a reader of our own (x11_selection) that gives up after one of Qt's waits
// whatever the owner does, instead of Qt's up to one wait per request. Elsewhere it is read().
Pasted paste_text(QClipboard::Mode mode, const QString& own_format, const QMimeData* own_data);

// What the window says when the clipboard's owner did not answer.
QString no_answer();

// Of the X selection targets an owner lists (their names), those a paste asks for, in turn while
// the owner refuses them, as Qt reads plain text: text/plain;charset=utf-8 first, then the first
// of UTF8_STRING, STRING, TEXT and text/plain. Like Qt, only an owner listing one of these last
// four offers text at all: text/plain;charset=utf-8 alone is none. Empty when it lists no text.
QList<int> x11_text_targets(const QList<QByteArray>& offered);

// The text an X selection owner gave as `target` (one of those above), decoded as Qt decodes it:
// UTF-8, or Latin-1 for STRING and TEXT; a last NUL dropped but from text/plain;charset=utf-8.
// Qt 5 ended a UTF8_STRING, STRING or TEXT text at its first NUL (its QString::fromUtf8 and
// fromLatin1 of a QByteArray stop there), and so does this under Qt 5; Qt 6 keeps it.
QString x11_decode(const QByteArray& data, const QByteArray& target);

}  // namespace clipboard_text
