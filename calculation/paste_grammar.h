#pragma once

#include <QString>
#include <vector>

#include "paste_lexer.h"

// Ordinary arithmetic, read whole and written with this calculator's keys.
namespace pasted {

// Why the tokens cannot be read or written so that they keep their meaning, at a token.
struct Stop {
    int token;
    QString why;
};

// Reads `tokens` as one expression of ordinary arithmetic: the display's tokens first (in the
// display's own forms, "degree √ base" and "5 ln"), then the pasted ones from `pasted_from` on.
// Then writes the pasted tokens onto `text`, the display, through the entry rules: each key is
// asked of the rules, so that none replaces or joins what stands before it, and parentheses go
// wherever this calculator would group otherwise ("4*-2" as "4 × ( -2 )", "ln5^2" as
// "ln ( 5 ^ 2 )"). The tokens start the display or follow its "(". Returns the display text
// afterwards; throws Stop.
QString write_onto(const QString& text, const std::vector<Token>& tokens, int pasted_from);

}  // namespace pasted
