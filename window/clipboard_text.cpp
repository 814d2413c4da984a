#include "clipboard_text.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <chrono>

#ifdef VESKARO_X11
#include "x11_selection.h"
#endif

namespace clipboard_text {

namespace {

// Qt's wait for each answer from another program's clipboard, on X11.
constexpr qint64 kQtWaitMs = 5000;
// A request that comes back empty after this long was left unanswered until Qt gave up on it: no
// owner at all, or one that offers nothing, answers at once.
constexpr qint64 kUnansweredMs = 1000;
#ifdef VESKARO_X11
// The most of another program's text our own X reader takes: far more than a paste takes
// (calculation/paste.h), so a text cut there is still refused as too long, not pasted cut.
constexpr int kMaxTextBytes = 1 << 20;
#endif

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

Pasted paste_text(QClipboard::Mode mode, const QString& own_format, const QMimeData* own_data) {
#ifdef VESKARO_X11
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The window's own data is read from the window itself, at once; only another program's is
    // read by our own reader.
    const bool own = mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection();
    if (!own && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // DISPLAY names the display Qt connected to: startup sets it to the one -display named.
        const std::optional<x11_selection::Answer> answer =
            x11_selection::read(qgetenv("DISPLAY"), mode == QClipboard::Clipboard ? "CLIPBOARD" : "PRIMARY",
                                std::chrono::milliseconds(kQtWaitMs), kMaxTextBytes);
        if (answer) return {x11_decode(answer->data, answer->target), {}, answer->answered};
    }
#endif
    return read(mode, own_format, own_data);
}

QList<int> x11_text_targets(const QList<QByteArray>& offered) {
    QList<int> chosen;
    for (const char* name : {"UTF8_STRING", "STRING", "TEXT", "text/plain"}) {
        const int at = offered.indexOf(QByteArray(name));
        if (at < 0) continue;
        chosen << at;
        break;
    }
    // Qt's text() asks for the utf-8 text/plain first, where the owner offers plain text.
    const int utf8_plain = offered.indexOf(QByteArrayLiteral("text/plain;charset=utf-8"));
    if (!chosen.isEmpty() && utf8_plain >= 0) chosen.prepend(utf8_plain);
    return chosen;
}

QString x11_decode(const QByteArray& data, const QByteArray& target) {
    if (target == "text/plain;charset=utf-8") return QString::fromUtf8(data.constData(), int(data.size()));
    QByteArray text = data;
    if (text.endsWith('\0')) text.chop(1);
    const bool latin1 = target == "STRING" || target == "TEXT";
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5's conversions of a QByteArray stop at its first NUL: end the text there too.
    const int nul = text.indexOf('\0');
    if (nul >= 0 && (latin1 || target == "UTF8_STRING")) text.truncate(nul);
#endif
    if (latin1) return QString::fromLatin1(text.constData(), int(text.size()));
    return QString::fromUtf8(text.constData(), int(text.size()));
}

QString no_answer() {
    return QStringLiteral("Nothing was pasted: the program holding the clipboard did not answer in time.");
}

}  // namespace clipboard_text
