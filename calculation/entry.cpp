#include "entry.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "glyphs.h"
#include "numeral.h"

namespace entry {
namespace {

const QString kOpen = QStringLiteral("(");
const QString kClose = QStringLiteral(")");
const QString kTimes = QString::fromUtf8(glyph::times);

// The keypad's labels and symbols as QStrings, converted once, at the keys' places in the table.
struct Texts {
    std::array<QString, kKeypad.size()> labels;
    std::array<QString, kKeypad.size()> symbols;
};

const Texts& texts() {
    static const Texts all = [] {
        Texts converted;
        for (std::size_t index = 0; index < kKeypad.size(); ++index) {
            converted.labels[index] = QString::fromUtf8(kKeypad[index].label);
            converted.symbols[index] = QString::fromUtf8(kKeypad[index].symbol);
        }
        return converted;
    }();
    return all;
}

std::size_t index_of(const KeypadKey& key) { return std::size_t(&key - kKeypad.data()); }

// Operators that take an operand from their left: an empty display gets a zero before them.
bool needs_left_operand(KeyKind kind) { return kind == KeyKind::two_operand || kind == KeyKind::postfix; }

// A "+" or "-" right after "(" signs the number typed next.
bool is_sign(const QString& symbol) { return symbol == QLatin1String("+") || symbol == QLatin1String("-"); }

// A glyph leaves with the space before it; the root takes the last character of its degree
// too, so a one-digit degree such as the 2 put in for a square root goes with it.
QString delete_last(const QString& text) {
    QString r = trimmed_end(text);
    const KeypadKey* last = last_glyph(r);
    r.chop(last ? symbol(*last).size() + 1 + (last->kind == KeyKind::root ? 1 : 0) : 1);
    return r;
}

}  // namespace

const KeypadKey* find_key(const QString& label) {
    const auto& labels = texts().labels;
    const auto found = std::find(labels.begin(), labels.end(), label);
    return found == labels.end() ? nullptr : &kKeypad[std::size_t(found - labels.begin())];
}

const KeypadKey& key_of(KeyKind kind) {
    return *std::find_if(kKeypad.begin(), kKeypad.end(),
                         [kind](const KeypadKey& key) { return key.kind == kind; });
}

QString symbol(const KeypadKey& key) { return texts().symbols[index_of(key)]; }

bool writes_glyph(KeyKind kind) {
    return kind == KeyKind::two_operand || kind == KeyKind::postfix || kind == KeyKind::function ||
           kind == KeyKind::root || kind == KeyKind::parenthesis;
}

bool is_trailing(KeyKind kind) { return writes_glyph(kind) && kind != KeyKind::parenthesis; }

bool keeps_result(KeyKind kind) {
    return kind == KeyKind::two_operand || kind == KeyKind::clear || kind == KeyKind::delete_last;
}

const KeypadKey* last_glyph(const QString& trimmed) {
    for (const KeypadKey& key : kKeypad) {
        if (writes_glyph(key.kind) && trimmed.endsWith(symbol(key))) return &key;
    }
    return nullptr;
}

QString trimmed_end(const QString& text) {
    int end = int(text.size());
    while (end > 0 && text.at(end - 1).isSpace()) --end;
    return text.left(end);
}

bool is_blank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QString apply_key(const QString& text, const KeypadKey& key, bool finished_result) {
    QString t = (finished_result && !keeps_result(key.kind)) ? QString() : text;
    if (key.kind == KeyKind::clear) return QString();
    if (key.kind == KeyKind::delete_last) return delete_last(t);
    if (key.kind == KeyKind::evaluate) return t;

    const QString& s = symbol(key);
    bool empty = is_blank(t);
    if (empty && needs_left_operand(key.kind)) {
        t = QStringLiteral("0");
        empty = false;
    }
    QString trimmed = trimmed_end(t);
    const KeypadKey* last = last_glyph(trimmed);

    if (is_sign(s) && trimmed.endsWith(kOpen)) return t + s;

    // A root with no degree before it takes the square root.
    if (key.kind == KeyKind::root &&
        (empty || (last && (last->kind == KeyKind::two_operand || symbol(*last) == kOpen)))) {
        if (empty) return QStringLiteral("2 ") + s + ' ';
        return t + (t.endsWith(' ') ? QStringLiteral("2 ") : QStringLiteral(" 2 ")) + s + ' ';
    }

    // A parenthesis after a number or ")" multiplies.
    if (s == kOpen && !trimmed.isEmpty() &&
        (numeral::is_digit(trimmed.back().unicode()) || trimmed.endsWith(kClose))) {
        return trimmed + ' ' + kTimes + ' ' + kOpen + ' ';
    }

    // A new operator replaces the one just entered.
    if (is_trailing(key.kind) && last && is_trailing(last->kind)) {
        trimmed.chop(symbol(*last).size());
        t = trimmed_end(trimmed);
    }

    if (!writes_glyph(key.kind)) return t + s;
    if (is_blank(t) || t.endsWith(' ')) return t + s + ' ';
    return t + ' ' + s + ' ';
}

}  // namespace entry
