#pragma once

#include <QString>
#include <vector>

// The tokens of a pasted text, read as people write arithmetic, and of the display text it is
// typed onto, read in the display's own form.
namespace pasted {

enum class TokenKind {
    number,
    plus,
    minus,
    times,
    divide,
    remainder,
    power,
    root,
    ln,
    factorial,
    open,
    close
};

struct Token {
    TokenKind kind;
    QString text;             // a number in the display's form ("2.5e2", "12345"); an operator's key
    int at = 0;               // where it starts in the pasted text; -1 for a token of the display
    bool on_display = false;  // already on the display: nothing is typed for it
    bool glued = false;       // a sign on the display glued to its number, or waiting for one: "( -5", "( -"
    bool fraction = false;    // the "(" a vulgar fraction is written with: it multiplies nothing
    QString continues;        // the display's number that this pasted number's digits go on ("12" + "3")
};

// Why a text cannot be read, and where.
struct Refusal {
    int at = -1;  // the character of the pasted text; -1 when there is none
    QString why;
};

// The pasted text as tokens. Look-alike characters become their operators ("·", "∗", "–", "−"),
// a superscript a power ("3²"), a vulgar fraction a division in parentheses ("¾", "1¾"), white
// space between digits a thousands grouping only in threes ("12 345"). A trailing "=" sets
// `evaluate`. Refused, naming the place: a character or name that is no part of arithmetic here,
// a number with two decimal points, digits split by other white space or a line break, a comma that
// may group thousands, "**".
struct Lexed {
    std::vector<Token> tokens;
    bool evaluate = false;
    Refusal refusal;  // `at` >= 0 when refused
};
// `number_before` is the number the display ends with, which a number opening the text continues.
Lexed lex_pasted(const QString& pasted, const QString& number_before);

}  // namespace pasted
