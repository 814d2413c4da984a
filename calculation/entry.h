#pragma once

#include <QString>

#include "keypad.h"

// The rules by which the keys edit the expression text of the display.
namespace entry {

// The keypad key labelled `label`, or null for any other text.
const KeypadKey* find_key(const QString& label);

// The display text after `key` is entered on `text`. `key` is any keypad key but "=", which the
// calculation evaluates itself, and "C", which empties the text. `finished_result` is true while
// `text` is a result shown by "=": the two-operand keys and "DEL" work on it, every other key
// starts a new expression.
QString apply_key(const QString& text, const KeypadKey& key, bool finished_result);

// The first keypad key of `kind`: the one key of "=", of "C" or of "DEL".
const KeypadKey& key_of(KeyKind kind);

// What `key`, the symbol of a key that writes an operator glyph, is on the display ("×", "ln", "!").
QString symbol(const KeypadKey& key);

// Keys that write an operator glyph, set apart by spaces.
bool writes_glyph(KeyKind kind);

// Operator glyphs that a newly entered one replaces: all but the parentheses.
bool is_trailing(KeyKind kind);

// Keys that work on a finished result instead of starting anew ("=" never reaches the rules).
bool keeps_result(KeyKind kind);

// The key whose operator glyph ends `trimmed`, a text without trailing white space; null when it
// ends with none.
const KeypadKey* last_glyph(const QString& trimmed);

// `text` without its trailing white space.
QString trimmed_end(const QString& text);

// True when `text` holds no character but white space.
bool is_blank(const QString& text);

}  // namespace entry
