#include "paste_tokens.h"

#include <QStringView>
#include <algorithm>

#include "numeral.h"
#include "paste_characters.h"

namespace pasted {
namespace {

bool is_digit(QChar c) { return numeral::is_digit(c.unicode()); }
bool is_separator(QChar c) { return c == '.' || c == ','; }

Token make(TokenKind kind, int at, const QString& text = QString()) {
    Token token{kind, text.isNull() ? key_text(kind) : text, at, false, false, false, {}};
    return token;
}

class PastedLexer {
  public:
    PastedLexer(const QString& pasted, const QString& number_before)
        : s(pasted), n(int(pasted.size())), before(number_before) {}

    Lexed run() {
        for (int at = 0; at < n && out.refusal.at < 0;) {
            at = next(at);
            if (!out.tokens.empty()) before.clear();  // only the first number continues the display's
        }
        if (out.refusal.at >= 0) out.tokens.clear();
        return out;
    }

  private:
    int refuse(int at, const QString& why) {
        out.refusal = {at, why};
        return n;
    }

    int next(int at) {
        const QChar c = s.at(at);
        if (c.isSpace()) return at + 1;
        if (is_digit(c) || is_separator(c)) return number(at);
        int numerator = 0, denominator = 0;
        if (vulgar_fraction(c, numerator, denominator))
            return fraction(at, QString(), numerator, denominator);
        if (superscript_digit(c) >= 0 || is_superscript_sign(c)) return superscript(at);
        TokenKind kind;
        if (operator_kind(c, kind)) {
            if (c == '*' && at + 1 < n && s.at(at + 1) == '*') {
                return refuse(
                    at + 1, QStringLiteral("\"**\" is no operator here; for a power write \"^\"") +
                                (n <= 40 ? QStringLiteral(": ") + (s.left(at) + '^' + s.mid(at + 2)).trimmed()
                                         : QString()) +
                                '.');
            }
            out.tokens.push_back(make(kind, at));
            return at + 1;
        }
        if (c == '=') {
            for (int rest = at + 1; rest < n; ++rest) {
                if (!s.at(rest).isSpace()) {
                    return refuse(at, QStringLiteral("\"=\" stands before the end of the text; only a "
                                                     "trailing \"=\" is taken, to evaluate."));
                }
            }
            out.evaluate = true;
            return n;
        }
        if (c.isLetter()) return word(at);
        return refuse(at, character_name(s, at) + QStringLiteral(" is no key of the calculator."));
    }

    int word(int at) {
        int end = at;
        while (end < n && s.at(end).isLetter()) ++end;
        const QString name = s.mid(at, end - at);
        // "s" and "l" are the keyboard's keys for the root and the logarithm.
        if (name == QLatin1String("ln") || name == QLatin1String("l")) {
            out.tokens.push_back(make(TokenKind::ln, at));
        } else if (name == QLatin1String("sqrt") || name == QLatin1String("s")) {
            out.tokens.push_back(make(TokenKind::root, at));
        } else {
            return refuse(
                at, QStringLiteral("\"%1\" is no key of the calculator. It has no constants, names or units; "
                                   "it reads numbers, + - * / %2 ^ ! \u221A ln and parentheses.")
                        .arg(name.size() > 20 ? name.left(20) + QStringLiteral("\u2026") : name,
                             QStringLiteral("%")));
        }
        return end;
    }

    // A number: digits with one decimal point or comma, thousands grouped by white space in threes,
    // an exponent ("2.5E2"); followed perhaps by a vulgar fraction ("1¾").
    int number(int at) {
        if (!before.isEmpty() && at > 0) {
            return refuse(at, QStringLiteral("white space splits the digits of the display's \"%1\" from the "
                                             "text's; write the number without it.")
                                  .arg(before));
        }
        QString text;
        int end = at;
        while (end < n && is_digit(s.at(end))) text += s.at(end++);
        // "12 345 678": groups of three after a first group of one to three digits.
        const bool leading_group = !text.isEmpty() && text.size() <= 3 && before.isEmpty();
        while (leading_group && end + 3 < n && is_group_space(s.at(end)) && is_digit(s.at(end + 1)) &&
               is_digit(s.at(end + 2)) && is_digit(s.at(end + 3)) &&
               (end + 4 == n || !is_digit(s.at(end + 4)))) {
            text += s.mid(end + 1, 3);
            end += 4;
        }
        while (end < n && (is_digit(s.at(end)) || is_separator(s.at(end)))) text += s.at(end++);
        const int mantissa_end = end;
        if (end + 1 < n && (s.at(end) == 'e' || s.at(end) == 'E')) {
            int digits = end + 1;
            if (s.at(digits) == '+' || s.at(digits) == '-') ++digits;
            if (digits < n && is_digit(s.at(digits))) {
                text += QLatin1Char('e') + s.mid(end + 1, digits - end - 1);
                end = digits;
                while (end < n && is_digit(s.at(end))) text += s.at(end++);
            }
        }
        if (!checked(at, mantissa_end, text)) return n;
        // After the number: another number beyond white space is no part of it.
        int after = end;
        bool line_break = false;
        for (; after < n && s.at(after).isSpace(); ++after)
            line_break = line_break || is_line_break(s.at(after));
        if (after < n && after > end && (is_digit(s.at(after)) || is_separator(s.at(after)))) {
            if (line_break) {
                return refuse(after,
                              QStringLiteral("a column of numbers is no number: \"%1\" and the number on "
                                             "the next line have no operator between them.")
                                  .arg(s.mid(at, end - at)));
            }
            return refuse(after,
                          QStringLiteral("white space splits the digits of \"%1\"; it groups thousands only "
                                         "in threes (12 345); write the number without it, or put an "
                                         "operator between two numbers.")
                              .arg(s.mid(at, after + 1 - at).simplified()));
        }
        int numerator = 0, denominator = 0;
        if (after < n && !line_break && vulgar_fraction(s.at(after), numerator, denominator))
            return fraction(after, text, numerator, denominator, at);
        out.tokens.push_back(make(TokenKind::number, at, text));
        return end;
    }

    // One decimal point or comma at most, a comma that may group thousands refused, and a digit.
    bool checked(int at, int end, QString& text) {
        const QString written = s.mid(at, end - at);
        int separators = 0;
        for (int i = at; i < end; ++i) {
            if (!is_separator(s.at(i))) continue;
            if (++separators + int(before.count('.')) > 1) {
                refuse(i, QStringLiteral("\"%1\" has more than one decimal point or comma; a number has one "
                                         "decimal point at most, and no thousands separators: write \"%2\".")
                              .arg(before + written, QString(before + written).remove(',').remove('.')));
                return false;
            }
            if (s.at(i) == ',' && may_group_thousands(before + s.mid(at, i - at), i)) {
                refuse(i,
                       QStringLiteral("the comma in \"%1\" may group thousands or be a decimal point; write "
                                      "the number without it, or with \".\" for a decimal point.")
                           .arg(written));
                return false;
            }
        }
        text.replace(',', '.');
        if (!std::any_of(text.begin(), text.end(), is_digit) && before.isEmpty()) {
            refuse(at, QStringLiteral("\"%1\" is no number: it has no digit.").arg(written));
            return false;
        }
        return true;
    }

    // One to three digits before the comma, not starting with 0 and not after a point, and three after it.
    bool may_group_thousands(const QString& digits_before, int comma) const {
        int after = 0;
        while (comma + 1 + after < n && is_digit(s.at(comma + 1 + after))) ++after;
        const int digits = int(digits_before.size());
        if (after != 3 || digits < 1 || digits > 3 || digits_before.at(0) == '0') return false;
        return std::all_of(digits_before.begin(), digits_before.end(), is_digit);
    }

    // "¾" is (3÷4), "1¾" is (1+3÷4).
    int fraction(int at, const QString& whole, int numerator, int denominator, int whole_at = -1) {
        Token open = make(TokenKind::open, whole_at >= 0 ? whole_at : at);
        open.fraction = true;
        out.tokens.push_back(open);
        if (!whole.isEmpty()) {
            out.tokens.push_back(make(TokenKind::number, whole_at, whole));
            out.tokens.push_back(make(TokenKind::plus, at));
        }
        out.tokens.push_back(make(TokenKind::number, at, QString::number(numerator)));
        out.tokens.push_back(make(TokenKind::divide, at));
        out.tokens.push_back(make(TokenKind::number, at, QString::number(denominator)));
        out.tokens.push_back(make(TokenKind::close, at));
        return at + 1;
    }

    // "10⁻³" is 10^-3. A "!" or "^" right after it has no one reading.
    int superscript(int at) {
        int end = at;
        out.tokens.push_back(make(TokenKind::power, at));
        if (s.at(end).unicode() == 0x207B || s.at(end).unicode() == 0x207A) {
            out.tokens.push_back(
                make(s.at(end).unicode() == 0x207B ? TokenKind::minus : TokenKind::plus, end));
            ++end;
        }
        QString digits;
        while (end < n && superscript_digit(s.at(end)) >= 0)
            digits += QChar('0' + superscript_digit(s.at(end++)));
        if (digits.isEmpty()) return refuse(at, QStringLiteral("a superscript sign needs its digits."));
        out.tokens.push_back(make(TokenKind::number, at, digits));
        int after = end;
        while (after < n && s.at(after).isSpace()) ++after;
        if (after < n && (s.at(after) == '!' || s.at(after) == '^' || superscript_digit(s.at(after)) >= 0 ||
                          is_superscript_sign(s.at(after)))) {
            return refuse(after, QStringLiteral("\"%1\" after the power \"%2\" has no one reading; write the "
                                                "power with \"^\" and parentheses.")
                                     .arg(s.at(after))
                                     .arg(s.mid(at, end - at)));
        }
        return end;
    }

    const QString& s;
    const int n;
    QString before;  // the display's number that the text's first number continues
    Lexed out;
};

}  // namespace

Lexed lex_pasted(const QString& pasted, const QString& number_before) {
    return PastedLexer(pasted, number_before).run();
}

}  // namespace pasted
