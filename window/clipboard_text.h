#pragma once

#include <QByteArray>
#include <QClipboard>
#include <QString>

class QMimeData;

// Reading the text to paste from the clipboard or the primary selection. Qt reads another
// program's clipboard while the window waits, each request up to Qt's time-out: the reading asks
// that program as little as a paste needs.
namespace clipboard_text {

struct Pasted {
    QString text;          // the plain text offered; empty when there is none
    QByteArray own_form;   // the data in the window's own format, read only from this process's data
    bool answered = true;  // false when another program holds it and left a request unanswered
};

// The text of `mode`'s clipboard. `own_data` is the data the window put on the clipboard, null
// once Qt has let it go; when the clipboard still holds it, it is read as it is, `own_format`
// included. Another program is asked for its list of formats (one wait at most)
// and, only when that list came within half of Qt's time-out, for its plain text: an owner that
// never answers costs one of Qt's time-outs, not one per format, a slow one never more than one in
// all (it counts as not answering), and its data in `own_format` is never asked for.
Pasted read(QClipboard::Mode mode, const QString& own_format, const QMimeData* own_data);

// What the window says when the clipboard's owner did not answer.
QString no_answer();

}  // namespace clipboard_text
