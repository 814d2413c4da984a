#pragma once

#include <QString>

#include <string>

// The rules by which key labels edit the expression text of the display.
namespace entry {

// The display text after the key `label` is entered on `text`. `label` is a keypad label
// other than "=", which the window evaluates itself; any other text leaves `text` as it is.
// `finished_result` is true while `text` is a result shown by "="; the two-operand keys,
// "C" and "DEL" work on it, every other key starts a new expression.
QString apply_key(const QString& text, const QString& label, bool finished_result);

// True when `text` holds no character but white space.
bool is_blank(const QString& text);

// The display text rewritten into the engine's token string: glyphs become the engine's
// operator words, and a free minus opening the text or a parenthesis gets a zero before it.
std::string to_engine_tokens(const QString& display_text);

}  // namespace entry
