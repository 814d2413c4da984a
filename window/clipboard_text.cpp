#include "clipboard_text.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>

namespace clipboard_text {

namespace {

// Qt's wait for each answer from another program's clipboard, on X11.
constexpr qint64 kQtWaitMs = 5000;
// A request that comes back empty after this long was left unanswered until Qt gave up on it: no
// owner at all, or one that offers nothing, answers at once.
constexpr qint64 kUnansweredMs = 1000;

}  // namespace

Pasted read(QClipboard::Mode mode, const QString& own_format, const QMimeData* own_data) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    if (data == nullptr) return {};
    // The window's own data answers at once. Anything else may be another program's, which Qt
    // asks for each format read.
    if (own_data != nullptr && data == own_data) return {data->text(), data->data(own_format), true};

    Pasted pasted;
    QElapsedTimer waited;
    waited.start();
    // The list of formats: one request, kept by Qt for the reads that follow.
    if (data->formats().isEmpty()) {
        pasted.answered = waited.elapsed() < kUnansweredMs;
        return pasted;
    }
    // An owner this slow would take as long again for the text: more than one of Qt's waits in all.
    if (waited.elapsed() > kQtWaitMs / 2) {
        pasted.answered = false;
        return pasted;
    }
    if (!data->hasText()) return pasted;
    waited.restart();
    pasted.text = data->text();
    pasted.answered = !pasted.text.isEmpty() || waited.elapsed() < kUnansweredMs;
    return pasted;
}

QString no_answer() {
    return QStringLiteral("Nothing was pasted: the program holding the clipboard did not answer in time.");
}

}  // namespace clipboard_text
