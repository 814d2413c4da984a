#pragma once

#include <QString>
#include <optional>
#include <string>

#include "keypad.h"

// The rules by which key labels edit the expression text of the display.
namespace entry {

// The display text after the key `label` is entered on `text`. `label` is a keypad label
// other than "=", which the window evaluates itself; any other text leaves `text` as it is.
// `finished_result` is true while `text` is a result shown by "="; the two-operand keys,
// "C" and "DEL" work on it, every other key starts a new expression.
QString apply_key(const QString& text, const QString& label, bool finished_result);

// The kind of the keypad key labelled `label`; none for any other text.
std::optional<KeyKind> key_kind(const QString& label);

// A paste: the display after it, or why it was refused.
struct Paste {
    QString text;          // the display text afterwards
    bool finished_result;  // true while the display still holds a finished result: nothing was typed
    QString refusal;       // empty when taken; otherwise the reason, and `text` is the text before
    bool evaluate;         // the text ended with "=": the expression is to be evaluated, as Enter does
};

// The longest text a paste takes: more than anyone types by hand.
inline constexpr int kMaxPasteLength = 10000;
// The longest expression a paste may leave on the display.
inline constexpr int kMaxExpressionLength = 20000;

// Types `pasted` onto `text` as its characters would be typed on the keyboard: each through the
// keyboard table and the rules of apply_key, white space skipped. The display's own forms are
// taken too ("×", "÷", "√", "ln", "!", "^", numbers as results show them: "-5", "1e-05"), so that
// any display text pasted onto an empty display gives itself back; "−" (U+2212) is a minus, and a
// trailing "=" asks for evaluation. The paste is refused, naming the character, wherever typing
// would give the text another meaning than it has as written: a character that is no key, an
// operator that would replace the one before it ("2*-3", "2**3", "5!+3"), a comma that may group
// thousands ("12,500"; "1,5" is 1.5), a power or factorial after a minus glued to its number
// ("-5^2", usually -(5^2)); and so is a text longer than kMaxPasteLength or one that would make the
// expression longer than kMaxExpressionLength.
Paste paste(const QString& text, const QString& pasted, bool finished_result);

// True when `text` has the form of a display text: the keys' glyphs each followed by one space,
// numbers as typed or shown as results, and nothing else.
bool is_display_form(const QString& text);

// True when `text` holds no character but white space.
bool is_blank(const QString& text);

// The display text rewritten into the engine's token string: glyphs become the engine's
// operator words, and a free minus opening the text or a parenthesis gets a zero before it.
std::string to_engine_tokens(const QString& display_text);

// True when an engine token string has an operand or "(" where an operator or ")" must come: after
// an operand, after ")", or after "ln" or "fac" written after their operand. "ln" and "fac" take one
// operand, on either side, and join nothing: "( 2 ) 3 +", "5 ln 2 +" and "2 fac ( 3 )" are malformed.
bool lacks_operator(const std::string& tokens);

}  // namespace entry
