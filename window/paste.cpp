#include "paste.h"

#include <QRegularExpression>
#include <QStringView>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "entry.h"
#include "evaluation.h"
#include "infixtopost.h"
#include "keypad.h"
#include "numeral.h"
#include "paste_characters.h"
#include "paste_reading.h"

namespace pasted {
namespace {

using entry::is_blank;
using entry::symbol;
using entry::trimmed_end;

const QString kOpen = QStringLiteral("(");
const QChar kMinusSign(0x2212);  // − as many programs and web pages write the minus

bool is_ascii_digit(QChar c) { return numeral::is_digit(c.unicode()); }

// The length of the number starting at `at` in `s`, 0 when none starts there.
int number_length(const QString& s, int at) {
    return int(numeral::length(s.utf16(), std::size_t(s.size()), std::size_t(at)));
}

// The key label the characters at `at` stand for, and how many they are: a keypad key's display
// symbol ("×", "ln"), else the character typed through the keyboard table. Empty when none.
std::pair<const KeypadKey*, int> pasted_key(const QString& s, int at) {
    int longest = 0;
    const KeypadKey* found = nullptr;
    for (const KeypadKey& key : kKeypad) {
        const QString glyph = symbol(key);
        if (entry::writes_glyph(key.kind) && glyph.size() > longest &&
            QStringView(s).mid(at).startsWith(glyph)) {
            longest = int(glyph.size());
            found = &key;
        }
    }
    if (longest > 0) return {found, longest};
    for (const KeyboardShortcut& shortcut : kKeyboard) {
        // A key code types its character unshifted: a letter key types the small letter.
        const int code = shortcut.text ? int(shortcut.text[0]) : int(shortcut.key);
        const KeypadKey* key = entry::find_key(QString::fromUtf8(shortcut.label));
        // "=" evaluates only at the end of a text, which the paste itself sees to.
        if (code >= ' ' && code <= '~' && QChar(code).toLower() == s.at(at) &&
            key->kind != KeyKind::evaluate) {
            return {key, 1};
        }
    }
    return {nullptr, 0};
}

// True when `text` ends with a minus glued to the number after it, or waiting for one: a minus
// opening the text ("-5", as a result shows it) or right after "(" ("( -5").
bool ends_with_glued_minus(const QString& text) {
    int at = text.size();
    while (at > 0 && (is_ascii_digit(text.at(at - 1)) || text.at(at - 1) == '.' || text.at(at - 1) == 'e' ||
                      (text.at(at - 1) == '-' && at > 1 && text.at(at - 2) == 'e'))) {
        --at;
    }
    if (at == 0 || text.at(at - 1) != '-') return false;
    const QString before = trimmed_end(text.left(at - 1));
    return before.isEmpty() || before.endsWith(kOpen);
}

// True when the comma at `comma` in `pasted` may group thousands: one to three digits before it,
// not starting with 0, in `before` (the text it is typed onto, up to the comma), and three after it.
bool may_group_thousands(const QString& before, const QString& pasted, int comma) {
    int after = 0;
    while (comma + 1 + after < pasted.size() && is_ascii_digit(pasted.at(comma + 1 + after))) ++after;
    int digits = 0;
    while (digits < before.size() && is_ascii_digit(before.at(before.size() - 1 - digits))) ++digits;
    if (after != 3 || digits < 1 || digits > 3 || before.at(before.size() - digits) == '0') return false;
    return digits == before.size() || before.at(before.size() - digits - 1) != '.';
}

// The operator glyph that `key`, typed onto `t`, would take away by the rule that a new operator
// replaces the one just entered; null when it takes none away.
const KeypadKey* replaced_operator(const QString& t, const KeypadKey& key, bool finished_result) {
    if (!entry::is_trailing(key.kind) || (finished_result && !entry::keeps_result(key.kind)) || is_blank(t))
        return nullptr;
    const QString trimmed = trimmed_end(t);
    const KeypadKey* last = entry::last_glyph(trimmed);
    if (!last || !entry::is_trailing(last->kind)) return nullptr;
    // A root after a two-operand glyph gets its degree 2 instead.
    if (key.kind == KeyKind::root && last->kind == KeyKind::two_operand) return nullptr;
    return last;
}

// How to write what a refused operator meant, shown with the pasted text mended where it is short.
QString rewrite_hint(const QString& pasted, int at, const KeypadKey& replaced) {
    const QString replaced_symbol = symbol(replaced);
    const bool short_text = pasted.size() <= 40;
    const QChar c = pasted.at(at);
    if (replaced.kind == KeyKind::postfix || replaced.kind == KeyKind::function) {
        // "5!+3": the factorial and the number before it go in parentheses.
        int glyph = at;
        while (glyph > 0 && pasted.at(glyph - 1).isSpace()) --glyph;
        int start = glyph - replaced_symbol.size();
        if (short_text && start >= 0 && QStringView(pasted).mid(start).startsWith(replaced_symbol)) {
            while (start > 0 && (is_ascii_digit(pasted.at(start - 1)) || pasted.at(start - 1) == '.'))
                --start;
            if (start < glyph - replaced_symbol.size()) {
                return QStringLiteral("put \"%1\" and its operand in parentheses: %2.")
                    .arg(replaced_symbol, (pasted.left(start) + '(' + pasted.mid(start, glyph - start) + ')' +
                                           pasted.mid(glyph))
                                              .trimmed());
            }
        }
        return QStringLiteral("put \"%1\" and its operand in parentheses, as in (5%1)+3.")
            .arg(replaced_symbol);
    }
    const int number = number_length(pasted, at + 1);
    if ((c == '-' || c == '+') && number > 0) {
        const QString signed_number = pasted.mid(at, number + 1);
        return QStringLiteral("put a signed number in parentheses: ") +
               (short_text ? pasted.left(at) + '(' + signed_number + ')' + pasted.mid(at + number + 1)
                           : '(' + signed_number + ')')
                   .trimmed() +
               '.';
    }
    if (c == '*' && at > 0 && pasted.at(at - 1) == '*') {
        return QStringLiteral("for a power write \"^\"") +
               (short_text ? QStringLiteral(": ") + (pasted.left(at - 1) + '^' + pasted.mid(at + 1)).trimmed()
                           : QString()) +
               '.';
    }
    return QStringLiteral("write one operator between two operands.");
}

// Why a power or factorial after a glued minus is refused, and how to write either reading.
QString glued_minus_hint(const QString& typed, const QString& pasted, int at, const QString& symbol) {
    int start = typed.size();
    while (start > 0 && typed.at(start - 1) != '-') --start;
    const QString base = typed.mid(start);
    QString operand;
    if (symbol == QLatin1String("^")) {
        int from = at + 1;
        while (from < pasted.size() && pasted.at(from).isSpace()) ++from;
        const int length = number_length(pasted, from);
        operand = length > 0 ? pasted.mid(from, length) : QStringLiteral("2");
    }
    const QString inner = base + symbol + operand;
    return QStringLiteral(
               "\"-%1\" usually means -(%1), but this calculator would take (-%2)%3%4; write "
               "-(%1) or (-%2)%3%4.")
        .arg(inner, base, symbol, operand);
}

// Types `pasted_text` as its characters would be typed on the keyboard, refusing it where typing
// would give it another meaning than it has as written. `origin` gives, for each character, the
// character of the pasted text a refusal names; null when they are the same.
Typed type_keys(const QString& text, const QString& pasted_text, bool finished_result,
                const std::vector<int>* origin) {
    Typed out{text, finished_result, QString(), false};
    QString pasted = pasted_text;
    pasted.replace(kMinusSign, QLatin1Char('-'));
    // A trailing "=" asks for the result, as Enter does.
    int last = pasted.size();
    while (last > 0 && pasted.at(last - 1).isSpace()) --last;
    const bool evaluate = last > 0 && pasted.at(last - 1) == '=';
    if (evaluate) pasted.truncate(last - 1);
    const auto refuse = [&out, origin](int at, const QString& why) {
        const int place = origin && at < int(origin->size()) ? (*origin)[std::size_t(at)] : at;
        out.refusal = QStringLiteral("at character %1 of the text, ").arg(place + 1) + why;
        return out;
    };

    // The rules read and change only the end of the text: a long paste types onto the last part,
    // `t`, and moves what lies before it to `head`, so it takes time in proportion to its length.
    constexpr int kTail = 64;
    QString head;
    QString t = text;
    bool finished = finished_result;
    // True while `t` ends with a minus glued to the number after it ("-5", "( -5"): a power or a
    // factorial there would take the minus along, where the usual reading leaves it outside.
    bool negative_glued = !finished && ends_with_glued_minus(text);
    for (int at = 0; at < pasted.size();) {
        if (t.size() > 2 * kTail && !is_blank(t.right(kTail))) {
            head += t.left(t.size() - kTail);
            t = t.right(kTail);
        }
        if (head.size() + t.size() > kMaxExpressionLength) break;
        const QChar c = pasted.at(at);
        if (c.isSpace()) {
            ++at;
            continue;
        }
        // A number is written as its digit keys would write it, a result's exponent included;
        // opening the display, a minus glued to a number is its sign, as a result shows it.
        const bool opening = head.isEmpty() && is_blank(t) && !finished;
        const bool signed_number = c == '-' && opening && number_length(pasted, at + 1) > 0;
        const int length =
            number_length(pasted, at) + (signed_number ? number_length(pasted, at + 1) + 1 : 0);
        if (length > 0) {
            const QString before = finished ? QString() : t;
            for (int comma = pasted.indexOf(',', at); comma >= 0 && comma < at + length;
                 comma = pasted.indexOf(',', comma + 1)) {
                if (may_group_thousands(before + pasted.mid(at, comma - at), pasted, comma)) {
                    return refuse(comma,
                                  QStringLiteral("the comma in \"%1\" may group thousands or be a decimal "
                                                 "point; write the number without it, or with \".\" "
                                                 "for a decimal point.")
                                      .arg(pasted.mid(at, length)));
                }
            }
            t = before + pasted.mid(at, length).replace(',', '.');
            negative_glued = signed_number || (negative_glued && !finished);
            finished = false;
            at += length;
            continue;
        }
        const auto [key, size] = pasted_key(pasted, at);
        if (size == 0) {
            return refuse(at, character_name(pasted, at) + QStringLiteral(" is no key of the calculator."));
        }
        const QString key_symbol = symbol(*key);
        if (const KeypadKey* replaced = replaced_operator(t, *key, finished)) {
            return refuse(
                at, QStringLiteral("\"%1\" would replace the \"%2\" before it, as typing does; %3")
                        .arg(pasted.mid(at, size), symbol(*replaced), rewrite_hint(pasted, at, *replaced)));
        }
        if (negative_glued && (key_symbol == QLatin1String("^") || key->kind == KeyKind::postfix)) {
            return refuse(at, glued_minus_hint(head + t, pasted, at, key_symbol));
        }
        negative_glued = key_symbol == QLatin1String("-") && trimmed_end(t).endsWith(kOpen);
        t = entry::apply_key(t, *key, finished);
        finished = false;
        at += size;
    }
    if (head.size() + t.size() > kMaxExpressionLength) {
        out.refusal =
            QStringLiteral("the expression would be longer than %1 characters.").arg(kMaxExpressionLength);
        return out;
    }
    out.text = head + t;
    out.finished_result = finished;
    out.evaluate = evaluate;
    return out;
}

// The value this calculator computes from a display text; false where it fails.
bool computed_value(const QString& display, double& value) {
    try {
        const std::string tokens = evaluation::to_engine_tokens(display);
        value = infixtopost::eval_postfix(infixtopost::InfixToPostFix(tokens));
        return !evaluation::lacks_operator(tokens);
    } catch (...) {
        return false;
    }
}

}  // namespace

Typed type_onto(const QString& text, const QString& pasted, bool finished_result, bool own_copy) {
    Typed out{text, finished_result, QString(), false};
    if (pasted.size() > kMaxLength) {
        out.refusal = QStringLiteral("the text is longer than %1 characters.").arg(kMaxLength);
        return out;
    }
    // This window's own copy comes back through the keys as it was written.
    if (own_copy) return type_keys(text, pasted, finished_result, nullptr);
    const Reading reading = read(text, finished_result, pasted);
    if (reading.refusal.at >= 0) {
        out.refusal =
            QStringLiteral("at character %1 of the text, ").arg(reading.refusal.at + 1) + reading.refusal.why;
        return out;
    }
    Typed typed = type_keys(text, reading.keys, finished_result, &reading.origin);
    if (!typed.refusal.isEmpty()) return typed;
    typed.evaluate = reading.evaluate;
    // The one rule: what this calculator will compute is what the text means.
    double computed = 0;
    const bool has_value = reading.whole && computed_value(typed.text, computed);
    if (reading.whole &&
        (has_value != reading.has_value ||
         (has_value && computed != reading.value && !(std::isnan(computed) && std::isnan(reading.value))))) {
        out.refusal = QStringLiteral(
            "at character 1 of the text, this calculator would compute another number "
            "from it than it usually means; add parentheses to say which is meant.");
        return out;
    }
    return typed;
}

bool is_display_form(const QString& text) {
    // Tokens apart by single spaces; a glyph ends with one space unless "DEL" took it, and a number
    // typed then is glued to it ("5 ×3", "(6", "( -5"); numbers as typed or as results show them.
    static const QRegularExpression form(QString::fromUtf8(
        "^(?>(?>(?>[-+\\x{00D7}\\x{00F7}%^\\x{221A}!()]|ln)(?>[-+]?[0-9.]+(?>e[-+]?[0-9.]*)?|[-+])?"
        "|[-+]?[0-9.]+(?>e[-+]?[0-9.]*)?)(?: |$))*$"));
    return text.size() <= kMaxExpressionLength && !text.startsWith(' ') &&
           !text.contains(QLatin1String("  ")) && form.match(text).hasMatch();
}

}  // namespace pasted
