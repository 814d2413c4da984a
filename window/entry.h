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
};

// The longest text a paste takes: more than anyone types by hand.
inline constexpr int kMaxPasteLength = 10000;

// Types `pasted` onto `text` as its characters would be typed on the keyboard: each through the
// keyboard table and the rules of apply_key, white space skipped. The display's own forms are
// taken too ("×", "÷", "√", "ln", "!", "^", numbers as results show them: "-5", "1e-05"), so that
// any display text pasted onto an empty display gives itself back. A character that is no key,
// or a text longer than kMaxPasteLength, refuses the whole paste.
Paste paste(const QString& text, const QString& pasted, bool finished_result);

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
