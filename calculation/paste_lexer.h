#pragma once

#include <QString>
#include <utility>
#include <vector>

// The tokens of ordinary arithmetic, read from a pasted text as people write it and from the
// display's text in its own form: one vocabulary for the reader of paste_grammar.h.
namespace pasted {

enum class Sym { number, plus, minus, times, divide, remainder, power, root, ln, factorial, open, close };

struct Token {
    Token(Sym sym, QString text, int at = -1) : sym(sym), text(std::move(text)), at(at) {}
    Sym sym;
    QString text;           // a number in the engine's numeral syntax; an operator's display glyph
    int at = -1;            // where it starts in the pasted text; -1 for a token of the display
    bool glued = false;     // a sign on the display glued to its number, or waiting for one: "( -5"
    bool fraction = false;  // the "(" a vulgar fraction is written with: it multiplies nothing
    bool constant = false;  // π or e, which an operand before it multiplies
    QString continues;      // the display's number that this pasted number's digits go on ("12" + "3")
    bool on_display() const { return at < 0; }
};

// Why a text cannot be read, and where.
struct Refusal {
    int at = -1;  // the character of the pasted text; -1 when there is none
    QString why;
};

struct Lexed {
    std::vector<Token> tokens;
    bool evaluate = false;  // the text ended with "="
    Refusal refusal;        // `at` >= 0 when refused
};

// The pasted text as tokens. Look-alike characters, fullwidth forms and the digits of any script
// stand for their ASCII ones; "x" between two numbers, "**" and "mod" for their operators; π, "pi"
// and "e" for the constants; superscripts for a power ("3²"), vulgar fractions for a division in
// parentheses ("¾", "1¾"); a leading "=" is left out and a trailing one sets `evaluate`.
// `number_before` is the number the display ends with, which a number opening the text continues.
Lexed lex_pasted(const QString& pasted, const QString& number_before);

// The display's tokens from character `from` on, each on the display. A minus or plus glued to a
// number ("-5", "( -5"), or waiting for one at the end ("( -"), is glued.
std::vector<Token> lex_display(const QString& display, int from);

// The glyph the display writes for an operator ("×", "ln"); empty for a number.
QString glyph(Sym sym);

// How a character of `text` is named to the user: itself in quotes, or its code when invisible.
QString character_name(const QString& text, int at);

}  // namespace pasted
