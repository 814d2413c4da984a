#include "entry.h"

#include <algorithm>
#include <array>

#include "glyphs.h"

namespace entry {
namespace {

const QString kClear = QStringLiteral("C");
const QString kDelete = QStringLiteral("DEL");
const QString kEquals = QStringLiteral("=");
const QString kFactorialKey = QStringLiteral("n!");
const QString kPowerKey = QString::fromUtf8(glyph::power_key);
const QString kTimes = QString::fromUtf8(glyph::times);
const QString kDivide = QString::fromUtf8(glyph::divide);
const QString kRoot = QString::fromUtf8(glyph::root);
const QString kLn = QStringLiteral("ln");

const QChar kTimesChar = kTimes.front();
const QChar kDivideChar = kDivide.front();
const QChar kRootChar = kRoot.front();

// Keys that keep a finished result in the display instead of starting anew.
bool keeps_result(const QString& label) {
    static const std::array<QString, 9> keep{QStringLiteral("+"), QStringLiteral("-"), kTimes, kDivide,
                                             QStringLiteral("%"), kPowerKey, kEquals, kClear, kDelete};
    return std::find(keep.begin(), keep.end(), label) != keep.end();
}

bool is_two_operand(QChar c) {
    return c == '+' || c == '-' || c == kTimesChar || c == kDivideChar || c == '%' || c == '^';
}

// Every operator glyph but the parentheses, "ln" aside.
bool is_one_char_trailing(QChar c) { return is_two_operand(c) || c == kRootChar || c == '!'; }

bool ends_with_trailing_operator(const QString& trimmed) {
    return trimmed.endsWith(kLn) || (!trimmed.isEmpty() && is_one_char_trailing(trimmed.back()));
}

bool is_operator_glyph(const QString& s) {
    return s == kLn || (s.size() == 1 && (is_one_char_trailing(s.front()) || s == "(" || s == ")"));
}

bool is_ascii_digit(QChar c) { return c >= '0' && c <= '9'; }

QString trimmed_end(const QString& s) {
    int end = s.size();
    while (end > 0 && s.at(end - 1).isSpace()) --end;
    return s.left(end);
}

// The symbol a key writes: the power key writes "^", the factorial key "!".
QString entry_symbol(const QString& label) {
    if (label == kPowerKey) return QStringLiteral("^");
    if (label == kFactorialKey) return QStringLiteral("!");
    return label;
}

QString delete_last(const QString& text) {
    QString r = trimmed_end(text);
    if (r.isEmpty()) return r;
    const QChar last = r.back();
    // A one-character glyph leaves with the space before it; "ln" and "√" take three
    // characters: "ln" with its space, "√" with its space and the last digit of the degree.
    if (is_two_operand(last) || last == '!' || last == '(' || last == ')') {
        r.chop(2);
    } else if (r.endsWith(kLn) || last == kRootChar) {
        r.chop(3);
    } else {
        r.chop(1);
    }
    return r;
}

}  // namespace

bool is_blank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QString apply_key(const QString& text, const QString& label, bool finished_result) {
    QString t = (finished_result && !keeps_result(label)) ? QString() : text;
    if (label == kClear) return QString();
    if (label == kDelete) return delete_last(t);
    if (label == kEquals) return t;

    const QString s = entry_symbol(label);
    static const std::array<QString, 7> zero_filled{QStringLiteral("+"), QStringLiteral("-"), kTimes, kDivide,
                                                    QStringLiteral("%"), QStringLiteral("^"), QStringLiteral("!")};
    bool empty = is_blank(t);
    if (empty && std::find(zero_filled.begin(), zero_filled.end(), s) != zero_filled.end()) {
        t = QStringLiteral("0");
        empty = false;
    }
    QString trimmed = trimmed_end(t);

    // A sign right after "(" belongs to the number typed next.
    if ((s == "-" || s == "+") && trimmed.endsWith('(')) return t + s;

    // A root with no degree before it takes the square root.
    if (s == kRoot && (empty || trimmed.endsWith('(') || (!trimmed.isEmpty() && is_two_operand(trimmed.back())))) {
        if (empty) return QStringLiteral("2 ") + kRoot + ' ';
        return t + (t.endsWith(' ') ? QStringLiteral("2 ") : QStringLiteral(" 2 ")) + kRoot + ' ';
    }

    // A parenthesis after a number or ")" multiplies.
    if (s == "(" && !trimmed.isEmpty() && (is_ascii_digit(trimmed.back()) || trimmed.back() == ')')) {
        return trimmed + ' ' + kTimes + QStringLiteral(" ( ");
    }

    // A new operator replaces the one just entered.
    if (!empty && s != "(" && s != ")" && is_operator_glyph(s) && ends_with_trailing_operator(trimmed)) {
        trimmed.chop(trimmed.endsWith(kLn) ? 2 : 1);
        t = trimmed_end(trimmed);
    }

    if (is_operator_glyph(s)) {
        if (is_blank(t) || t.endsWith(' ')) return t + s + ' ';
        return t + ' ' + s + ' ';
    }
    return t + s;
}

std::string to_engine_tokens(const QString& display_text) {
    QString t = display_text;
    t.replace(kRootChar, QStringLiteral("sqt"));
    t.replace(QChar('!'), QStringLiteral("fac"));
    t.replace(kTimesChar, QChar('*'));
    t.replace(kDivideChar, QChar('/'));
    t = t.trimmed();
    if (t.startsWith(QStringLiteral("- "))) t.prepend(QStringLiteral("0 "));
    t.replace(QStringLiteral("( - "), QStringLiteral("( 0 - "));
    return t.toStdString();
}

}  // namespace entry
