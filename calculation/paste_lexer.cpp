#include "paste_lexer.h"

#include <QStringView>
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "glyphs.h"
#include "messages.h"
#include "numeral.h"

namespace pasted {
namespace {

bool is_line_break(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '\n' && u <= '\r') || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Characters people write for the operators, look-alikes of "-", "*" and "/", and the Arabic
// decimal and thousands marks.
constexpr std::pair<char16_t, char16_t> kLookAlikes[] = {
    {0x2212, '-'}, {0x2013, '-'}, {0x2010, '-'}, {0x2011, '-'}, {0xFE63, '-'},  // − – ‐ ‑ ﹣
    {0xD7, '*'},   {0xB7, '*'},   {0x22C5, '*'}, {0x2217, '*'},                 // × · ⋅ ∗
    {0xF7, '/'},   {0x2215, '/'},                                               // ÷ ∕
    {0x066B, '.'}, {0x066C, '\''}};                                             // ٫ ٬

// The character a look-alike, a fullwidth form or a digit of another script stands for; the
// character itself otherwise. One for one, so that places in the text stay where they are.
QChar plain(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) return QChar(u - 0xFEE0);  // fullwidth "１２＋３"
    if (u == 0x3000) return QChar(' ');
    if (u > 0x7F && c.category() == QChar::Number_DecimalDigit) return QChar('0' + c.digitValue());
    for (const auto& [look_alike, ascii] : kLookAlikes)
        if (u == look_alike) return QChar(ascii);
    return c;
}

// The operators: the character a text writes, and the glyph the display writes.
struct Operator {
    Sym sym;
    char16_t written;
    const char* glyph;
};
constexpr Operator kOperators[] = {{Sym::plus, '+', "+"},
                                   {Sym::minus, '-', "-"},
                                   {Sym::times, '*', glyph::times},
                                   {Sym::divide, '/', glyph::divide},
                                   {Sym::remainder, '%', "%"},
                                   {Sym::power, '^', "^"},
                                   {Sym::root, 0x221A, glyph::root},
                                   {Sym::ln, 0, "ln"},
                                   {Sym::factorial, '!', "!"},
                                   {Sym::open, '(', "("},
                                   {Sym::close, ')', ")"}};

bool operator_sym(QChar c, Sym& sym) {
    for (const Operator& op : kOperators) {
        if (op.written != 0 && c.unicode() == op.written) {
            sym = op.sym;
            return true;
        }
    }
    return false;
}

constexpr char16_t kSuperscriptDigits[] = u"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";
int superscript_digit(QChar c) {
    for (int digit = 0; digit < 10; ++digit)
        if (kSuperscriptDigits[digit] == c.unicode()) return digit;
    return -1;
}
bool is_superscript_sign(QChar c) { return c.unicode() == 0x207B || c.unicode() == 0x207A; }

// A vulgar fraction's numerator and denominator ("¾"); false for any other character.
bool vulgar_fraction(QChar c, int& numerator, int& denominator) {
    static constexpr struct {
        char16_t code;
        int numerator, denominator;
    } fractions[] = {{0xBC, 1, 4},    {0xBD, 1, 2},   {0xBE, 3, 4},   {0x2150, 1, 7}, {0x2151, 1, 9},
                     {0x2152, 1, 10}, {0x2153, 1, 3}, {0x2154, 2, 3}, {0x2155, 1, 5}, {0x2156, 2, 5},
                     {0x2157, 3, 5},  {0x2158, 4, 5}, {0x2159, 1, 6}, {0x215A, 5, 6}, {0x215B, 1, 8},
                     {0x215C, 3, 8},  {0x215D, 5, 8}, {0x215E, 7, 8}};
    for (const auto& fraction : fractions) {
        if (fraction.code != c.unicode()) continue;
        numerator = fraction.numerator;
        denominator = fraction.denominator;
        return true;
    }
    return false;
}

// The words of arithmetic a text may hold, the longer first where one begins another. "s" and
// "l" are the keyboard's keys for the root and the logarithm; "x" multiplies between numbers.
struct Word {
    const char16_t* text;
    Sym sym;
    const char* constant;  // the digits of the constant's double; null for an operator
};
constexpr std::array<Word, 10> kWords{{{u"sqrt", Sym::root, nullptr},
                                       {u"mod", Sym::remainder, nullptr},
                                       {u"ln", Sym::ln, nullptr},
                                       {u"pi", Sym::number, "3.141592653589793"},
                                       {u"\u03C0", Sym::number, "3.141592653589793"},
                                       {u"e", Sym::number, "2.718281828459045"},
                                       {u"s", Sym::root, nullptr},
                                       {u"l", Sym::ln, nullptr},
                                       {u"x", Sym::times, nullptr},
                                       {u"X", Sym::times, nullptr}}};

// Reads a pasted text, or the display's text in its own form (`display`): numbers as the keys
// typed them, signs glued to them, and nothing but the keys' glyphs.
class Lexer {
  public:
    Lexer(const QString& text, bool display, const QString& number_before)
        : original(text), s(text), n(int(text.size())), display(display), before(number_before) {
        for (QChar& c : s) c = plain(c);
    }

    std::vector<Token> run_display(int from) {
        for (int at = from; at < n;) at = next(at);
        return out.tokens;
    }

    Lexed run() {
        int last = n;  // a trailing "=" asks for the result, as Enter does
        while (last > 0 && s.at(last - 1).isSpace()) --last;
        if (last > 0 && s.at(last - 1) == '=') {
            out.evaluate = true;
            n = last - 1;
        }
        int at = 0;  // a leading "=", as a spreadsheet's formula begins
        while (at < n && s.at(at).isSpace()) ++at;
        if (at < n && s.at(at) == '=') ++at;
        while (at < n && out.refusal.at < 0) {
            at = next(at);
            if (!out.tokens.empty()) before.clear();  // only the first number continues the display's
        }
        if (out.refusal.at >= 0) out.tokens.clear();
        return out;
    }

  private:
    int refuse(int at, const QString& why) {
        if (out.refusal.at < 0) out.refusal = {at, why};
        return n;
    }
    void push(Sym sym, int at, const QString& text = QString()) {
        Token token{sym, text.isNull() ? glyph(sym) : text, display ? -1 : at};
        // On the display a sign opening it or a parenthesis is glued to the number after it, or
        // waits for one at the end: "-5", "( -5", "( -".
        if (display && (sym == Sym::minus || sym == Sym::plus)) {
            int before_sign = at;
            while (before_sign > 0 && s.at(before_sign - 1).isSpace()) --before_sign;
            token.glued = (before_sign == 0 || s.at(before_sign - 1) == '(') &&
                          (at + 1 == n || numeral::is_typed_part(s.at(at + 1).unicode()));
        }
        out.tokens.push_back(token);
    }
    // The end of the run of number characters, letters and digits from `at`: what a refusal quotes.
    int word_end(int at) const {
        while (at < n && (numeral::is_typed_part(s.at(at).unicode()) || s.at(at).isLetterOrNumber())) ++at;
        return at;
    }
    bool after_number() const { return !out.tokens.empty() && out.tokens.back().sym == Sym::number; }

    int next(int at) {
        const QChar c = s.at(at);
        if (c.isSpace()) return at + 1;
        if (display) return displayed(at);
        if (numeral::is_typed_part(c.unicode())) return number(at);
        int numerator = 0, denominator = 0;
        if (vulgar_fraction(c, numerator, denominator))
            return fraction(at, QString(), numerator, denominator);
        if (superscript_digit(c) >= 0 || is_superscript_sign(c)) return superscript(at);
        if (original.at(at) == '*' && at + 1 < n &&
            original.at(at + 1) == '*') {  // "2**3", as programming languages write it
            push(Sym::power, at);
            return at + 2;
        }
        Sym sym;
        if (operator_sym(c, sym)) {
            push(sym, at);
            return at + 1;
        }
        if (c == '=') return refuse(at, message::equals_inside());
        if (c.isLetter()) return word(at);
        return refuse(at, message::no_key(character_name(original, at)));
    }

    // A token of the display: a number as typed or shown as a result, or a key's glyph; no other
    // character is written there.
    int displayed(int at) {
        const int length = int(numeral::typed_length(s.utf16(), std::size_t(n), std::size_t(at)));
        Sym sym;
        if (length > 0) {
            push(Sym::number, at, original.mid(at, length));
        } else if (QStringView(s).mid(at).startsWith(QLatin1String("ln"))) {
            push(Sym::ln, at);
            return at + 2;
        } else if (operator_sym(s.at(at), sym)) {
            push(sym, at);
        }
        return at + std::max(length, 1);
    }

    // A run of letters: the words of arithmetic one after another, or no reading.
    int word(int at) {
        int end = at;
        while (end < n && s.at(end).isLetter()) ++end;
        std::vector<Token> words;
        for (int i = at; i < end;) {
            const Word* found = nullptr;
            for (const Word& word : kWords) {
                if (QStringView(s).mid(i, end - i).startsWith(QStringView(word.text))) {
                    found = &word;
                    break;
                }
            }
            // "x" multiplies only between two numbers ("4 x 5").
            if (found && found->sym == Sym::times) {
                int after = i + 1;
                while (after < n && s.at(after).isSpace()) ++after;
                if (i + 1 != end || !after_number() || after >= n ||
                    !numeral::is_typed_part(s.at(after).unicode()))
                    found = nullptr;
            }
            if (!found) {
                const QString name = original.mid(at, end - at);
                return refuse(at, message::no_key(QLatin1Char('"') +
                                                  (name.size() > 20 ? name.left(20) + QChar(0x2026) : name) +
                                                  QLatin1Char('"')));
            }
            Token token{found->sym,
                        found->constant ? QString::fromLatin1(found->constant) : glyph(found->sym), i};
            token.constant = found->constant != nullptr;
            words.push_back(token);
            i += int(std::char_traits<char16_t>::length(found->text));
        }
        out.tokens.insert(out.tokens.end(), words.begin(), words.end());
        return end;
    }

    // A number as people write it (numeral::read_written); the first goes on with the display's
    // number when nothing stands between them. Followed perhaps by a vulgar fraction ("1¾").
    int number(int at) {
        if (!before.isEmpty() && at > 0) return refuse(at, message::space_after_display_number(before));
        // Read together with the display's digits, which it must leave as they are.
        const QString text = before + s.mid(at, n - at);
        const numeral::Written read =
            numeral::read_written(text.utf16(), std::size_t(text.size()), std::size_t(0));
        const auto place = [&](std::size_t i) { return std::max(at, at + int(i) - int(before.size())); };
        const QString written = before + original.mid(at, place(read.end) - at);
        switch (read.problem) {
            case numeral::Written::Problem::none:
                break;
            case numeral::Written::Problem::no_digit:
                return refuse(at, message::no_digit(written));
            case numeral::Written::Problem::separators:
                return refuse(place(read.problem_at), message::separators(written));
            case numeral::Written::Problem::ambiguous_comma:
                return refuse(place(read.problem_at), message::thousands_comma(written));
            case numeral::Written::Problem::cut:
                return refuse(place(read.problem_at),
                              message::cut_number(before + original.mid(at, word_end(at) - at)));
            case numeral::Written::Problem::too_large:
                return refuse(at, message::integer_too_large(written));
        }
        const int end = place(read.end);
        QString digits = QString::fromLatin1(read.text.data(), int(read.text.size()));
        if (!before.isEmpty()) {
            // The display keeps its digits: the text may only add to them.
            if (end == at || !digits.startsWith(before) ||
                (end < n && numeral::is_typed_part(s.at(end).unicode())))
                return refuse(at, message::continues_into_no_number(
                                      before, before + original.mid(at, word_end(at) - at)));
            digits = digits.mid(before.size());
        }
        // After the number: another number beyond white space is no part of it.
        int after = end;
        bool line_break = false;
        for (; after < n && s.at(after).isSpace(); ++after)
            line_break = line_break || is_line_break(s.at(after));
        if (after < n && after > end && numeral::is_typed_part(s.at(after).unicode())) {
            if (line_break) return refuse(after, message::column(original.mid(at, end - at)));
            return refuse(after, message::split_digits(original.mid(at, after + 1 - at).simplified()));
        }
        int numerator = 0, denominator = 0;
        if (after < n && !line_break && vulgar_fraction(s.at(after), numerator, denominator))
            return fraction(after, digits, numerator, denominator, at);
        push(Sym::number, at, digits);
        out.tokens.back().continues = before;
        return end;
    }

    // "¾" is (3÷4), "1¾" is (1+3÷4).
    int fraction(int at, const QString& whole, int numerator, int denominator, int whole_at = -1) {
        push(Sym::open, whole_at >= 0 ? whole_at : at);
        out.tokens.back().fraction = true;
        if (!whole.isEmpty()) {
            push(Sym::number, whole_at, whole);
            push(Sym::plus, at);
        }
        push(Sym::number, at, QString::number(numerator));
        push(Sym::divide, at);
        push(Sym::number, at, QString::number(denominator));
        push(Sym::close, at);
        return at + 1;
    }

    // "10⁻³" is 10^-3. A "!" or "^" right after it has no one reading.
    int superscript(int at) {
        int end = at;
        push(Sym::power, at);
        if (is_superscript_sign(s.at(end))) {
            push(s.at(end).unicode() == 0x207B ? Sym::minus : Sym::plus, end);
            ++end;
        }
        QString digits;
        while (end < n && superscript_digit(s.at(end)) >= 0)
            digits += QChar('0' + superscript_digit(s.at(end++)));
        if (digits.isEmpty()) return refuse(at, message::superscript_sign());
        push(Sym::number, at, digits);
        int after = end;
        while (after < n && s.at(after).isSpace()) ++after;
        if (after < n && (s.at(after) == '!' || s.at(after) == '^' || superscript_digit(s.at(after)) >= 0 ||
                          is_superscript_sign(s.at(after))))
            return refuse(after, message::after_superscript(original.at(after), original.mid(at, end - at)));
        return end;
    }

    const QString& original;
    QString s;  // the text with every character as plain() gives it
    int n;
    const bool display;
    QString before;  // the display's number that the text's first number continues
    Lexed out;
};

}  // namespace

Lexed lex_pasted(const QString& pasted, const QString& number_before) {
    return Lexer(pasted, false, number_before).run();
}

std::vector<Token> lex_display(const QString& display, int from) {
    return Lexer(display, true, QString()).run_display(from);
}

QString glyph(Sym sym) {
    // Converted once: the writer asks for a glyph at every key it types.
    static const std::array<QString, std::size_t(Sym::close) + 1> glyphs = [] {
        std::array<QString, std::size_t(Sym::close) + 1> converted;
        for (const Operator& op : kOperators) converted[std::size_t(op.sym)] = QString::fromUtf8(op.glyph);
        return converted;
    }();
    return glyphs[std::size_t(sym)];
}

QString character_name(const QString& s, int at) {
    const int size = s.at(at).isHighSurrogate() && at + 1 < s.size() ? 2 : 1;
    const uint code = size == 2 ? QChar::surrogateToUcs4(s.at(at), s.at(at + 1)) : s.at(at).unicode();
    if (QChar::isPrint(code)) return QLatin1Char('"') + s.mid(at, size) + QLatin1Char('"');
    return QStringLiteral("U+") + QString::number(code, 16).toUpper().rightJustified(4, '0');
}

}  // namespace pasted
