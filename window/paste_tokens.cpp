#include "paste_tokens.h"

#include <QStringView>
#include <algorithm>

#include "glyphs.h"
#include "numeral.h"

namespace pasted {
namespace {

bool is_digit(QChar c) { return numeral::is_digit(c.unicode()); }
bool is_separator(QChar c) { return c == '.' || c == ','; }

// Line feed, carriage return, vertical tab, form feed, next line and the line and paragraph separators.
bool is_line_break(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '\n' && u <= '\r') || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// White space that groups thousands between digits: space, no-break, narrow no-break and thin space.
bool is_group_space(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == 0xA0 || u == 0x202F || u == 0x2009;
}

// The operator a character stands for, look-alikes included; false when it stands for none.
bool operator_kind(QChar c, TokenKind& kind) {
    switch (c.unicode()) {
        case '+':
            kind = TokenKind::plus;
            return true;
        case '-':
        case 0x2212:
        case 0x2013:
        case 0x2010:
        case 0x2011:  // − – ‐ ‑
            kind = TokenKind::minus;
            return true;
        case '*':
        case 0xD7:
        case 0xB7:
        case 0x22C5:
        case 0x2217:  // × · ⋅ ∗
            kind = TokenKind::times;
            return true;
        case '/':
        case 0xF7:
        case 0x2215:  // ÷ ∕
            kind = TokenKind::divide;
            return true;
        case '%':
            kind = TokenKind::remainder;
            return true;
        case '^':
            kind = TokenKind::power;
            return true;
        case '!':
            kind = TokenKind::factorial;
            return true;
        case '(':
            kind = TokenKind::open;
            return true;
        case ')':
            kind = TokenKind::close;
            return true;
        case 0x221A:
            kind = TokenKind::root;
            return true;  // √
        default:
            return false;
    }
}

// The keys that type an operator, as the display writes them.
QString key_text(TokenKind kind) {
    switch (kind) {
        case TokenKind::plus:
            return QStringLiteral("+");
        case TokenKind::minus:
            return QStringLiteral("-");
        case TokenKind::times:
            return QString::fromUtf8(glyph::times);
        case TokenKind::divide:
            return QString::fromUtf8(glyph::divide);
        case TokenKind::remainder:
            return QStringLiteral("%");
        case TokenKind::power:
            return QStringLiteral("^");
        case TokenKind::root:
            return QString::fromUtf8(glyph::root);
        case TokenKind::ln:
            return QStringLiteral("ln");
        case TokenKind::factorial:
            return QStringLiteral("!");
        case TokenKind::open:
            return QStringLiteral("(");
        case TokenKind::close:
            return QStringLiteral(")");
        default:
            return QString();
    }
}

// A superscript digit's value, or -1.
int superscript_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u == 0x2070) return 0;
    if (u == 0xB9) return 1;
    if (u == 0xB2) return 2;
    if (u == 0xB3) return 3;
    if (u >= 0x2074 && u <= 0x2079) return u - 0x2070;
    return -1;
}

// A vulgar fraction's numerator and denominator; false for any other character.
bool vulgar_fraction(QChar c, int& numerator, int& denominator) {
    static const struct {
        char16_t code;
        int numerator, denominator;
    } fractions[] = {{0xBC, 1, 4},    {0xBD, 1, 2},   {0xBE, 3, 4},   {0x2150, 1, 7}, {0x2151, 1, 9},
                     {0x2152, 1, 10}, {0x2153, 1, 3}, {0x2154, 2, 3}, {0x2155, 1, 5}, {0x2156, 2, 5},
                     {0x2157, 3, 5},  {0x2158, 4, 5}, {0x2159, 1, 6}, {0x215A, 5, 6}, {0x215B, 1, 8},
                     {0x215C, 3, 8},  {0x215D, 5, 8}, {0x215E, 7, 8}};
    for (const auto& fraction : fractions) {
        if (fraction.code == c.unicode()) {
            numerator = fraction.numerator;
            denominator = fraction.denominator;
            return true;
        }
    }
    return false;
}

Token make(TokenKind kind, int at, const QString& text = QString()) {
    Token token{kind, text.isNull() ? key_text(kind) : text, at};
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
        if (superscript_digit(c) >= 0 || c.unicode() == 0x207B || c.unicode() == 0x207A)
            return superscript(at);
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
        Token power = make(TokenKind::power, at);
        power.superscript = true;
        out.tokens.push_back(power);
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
                          s.at(after).unicode() == 0x207B || s.at(after).unicode() == 0x207A)) {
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

QString character_name(const QString& s, int at) {
    const int size = s.at(at).isHighSurrogate() && at + 1 < s.size() ? 2 : 1;
    const uint code = size == 2 ? QChar::surrogateToUcs4(s.at(at), s.at(at + 1)) : s.at(at).unicode();
    if (QChar::isPrint(code)) return QLatin1Char('"') + s.mid(at, size) + QLatin1Char('"');
    return QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, '0');
}

Lexed lex_pasted(const QString& pasted, const QString& number_before) {
    return PastedLexer(pasted, number_before).run();
}

std::vector<Token> lex_display(const QString& d, int from) {
    std::vector<Token> tokens;
    const int n = int(d.size());
    const auto opening = [&d](int at) {  // nothing but white space or "(" before `at`
        while (at > 0 && d.at(at - 1).isSpace()) --at;
        return at == 0 || d.at(at - 1) == '(';
    };
    for (int at = from; at < n;) {
        const QChar c = d.at(at);
        Token token{TokenKind::number, QString(), -1, true};
        int size = int(numeral::length(d.utf16(), std::size_t(n), std::size_t(at)));
        TokenKind kind;
        if (c.isSpace()) {
            ++at;
            continue;
        } else if (size > 0) {
            token.text = d.mid(at, size);
        } else if (QStringView(d).mid(at).startsWith(QLatin1String("ln"))) {
            token.kind = TokenKind::ln;
            size = 2;
        } else if (operator_kind(c, kind)) {
            token.kind = kind;
            size = 1;
            token.glued = (kind == TokenKind::minus || kind == TokenKind::plus) && opening(at) &&
                          (at + 1 == n || is_digit(d.at(at + 1)) || d.at(at + 1) == '.');
        } else {
            ++at;  // no other character is written on the display
            continue;
        }
        if (token.text.isNull()) token.text = key_text(token.kind);
        tokens.push_back(token);
        at += size;
    }
    return tokens;
}

}  // namespace pasted
