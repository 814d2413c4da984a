#pragma once

#include <QString>

// Pasted text typed onto the expression.
namespace pasted {

// A paste: the display after it, or why it was refused.
struct Typed {
    QString text;          // the display text afterwards
    bool finished_result;  // true while the display still holds a finished result: nothing was typed
    QString refusal;       // empty when taken; otherwise the reason, and `text` is the text before
    bool evaluate;         // the text ended with "=": the expression is to be evaluated, as Enter does
};

// The longest text a paste takes: more than anyone types by hand.
inline constexpr int kMaxLength = 10000;
// The longest expression a paste may leave on the display.
inline constexpr int kMaxExpressionLength = 20000;

// Types `pasted` onto `text` so that the expression means what the text means as ordinary
// arithmetic (paste_grammar.h), together with what the display holds: the text is read whole and
// written with the keys, with parentheses where this calculator would otherwise group it
// differently. A result of "=" (`finished_result`) goes on under an operator and is replaced by
// anything else. Refused, naming the character, when the text cannot be read, or cannot be
// written so that it keeps its meaning. `own_copy`: the text is this window's own copy, typed
// through the keys as it was written ("3 √ 8" keeps its degree).
Typed type_onto(const QString& text, const QString& pasted, bool finished_result, bool own_copy = false);

// True when `text` has the form of a display text: the keys' glyphs each followed by one space,
// numbers as typed or shown as results, and nothing else.
bool is_display_form(const QString& text);

}  // namespace pasted
