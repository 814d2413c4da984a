#include "paste_characters.h"

#include <QStringView>

#include "glyphs.h"
#include "numeral.h"

namespace pasted {
namespace {

bool is_digit(QChar c) { return numeral::is_digit(c.unicode()); }

}  // namespace

bool is_line_break(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '\n' && u <= '\r') || u == 0x85 || u == 0x2028 || u == 0x2029;
}

bool is_group_space(QChar c) {
    const char16_t u = c.unicode();
    return u == ' ' || u == 0xA0 || u == 0x202F || u == 0x2009;
}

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

int superscript_digit(QChar c) {
    const char16_t u = c.unicode();
    if (u == 0x2070) return 0;
    if (u == 0xB9) return 1;
    if (u == 0xB2) return 2;
    if (u == 0xB3) return 3;
    if (u >= 0x2074 && u <= 0x2079) return u - 0x2070;
    return -1;
}

bool is_superscript_sign(QChar c) { return c.unicode() == 0x207B || c.unicode() == 0x207A; }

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

QString character_name(const QString& s, int at) {
    const int size = s.at(at).isHighSurrogate() && at + 1 < s.size() ? 2 : 1;
    const uint code = size == 2 ? QChar::surrogateToUcs4(s.at(at), s.at(at + 1)) : s.at(at).unicode();
    if (QChar::isPrint(code)) return QLatin1Char('"') + s.mid(at, size) + QLatin1Char('"');
    return QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, '0');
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
        Token token{TokenKind::number, QString(), -1, true, false, false, {}};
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
