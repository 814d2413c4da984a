#pragma once

#include <QString>

#include <string>

// The rules by which key labels edit the expression text of the display.
namespace entry {

// The display text after the key `label` (one of the 25 keypad labels) is entered on
// `text`. `finished_result` is true while `text` is a result shown by "="; the two-operand
// keys, "=", "C" and "DEL" work on it, every other key starts a new expression.
// "=" returns the text unchanged: evaluating it is the window's business.
QString apply_key(const QString& text, const QString& label, bool finished_result);

// True when `text` holds no character but white space.
bool is_blank(const QString& text);

// The display text rewritten into the engine's token string: glyphs become the engine's
// operator words, and a free minus opening the text or a parenthesis gets a zero before it.
std::string to_engine_tokens(const QString& display_text);

}  // namespace entry
