#pragma once

#include <QString>
#include <string>

// The "=" command's work on a display text: its rewrite into the engine's tokens, the engine's
// evaluation and the result's text, or the failure's message. Never throws.
namespace evaluation {

struct Outcome {
    bool evaluated;  // a result; otherwise a failure
    QString text;    // the result as the display shows it, or the failure's message
};

Outcome evaluate(const QString& display_text);

// The display text rewritten into the engine's token string: glyphs become the engine's
// operator words, and a free minus opening the text or a parenthesis gets a zero before it.
std::string to_engine_tokens(const QString& display_text);

// True when an engine token string has an operand or "(" where an operator or ")" must come: after
// an operand, after ")", or after "ln" or "fac" written after their operand. "ln" and "fac" take one
// operand, on either side, and join nothing: "( 2 ) 3 +", "5 ln 2 +" and "2 fac ( 3 )" are malformed.
bool lacks_operator(const std::string& tokens);

}  // namespace evaluation
