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

// Types `pasted` onto `text` as its characters would be typed on the keyboard: each through the
// keyboard table and the entry rules, white space skipped. The display's own forms are taken too
// ("×", "÷", "√", "ln", "!", "^", numbers as results show them: "-5", "1e-05"), so that any display
// text pasted onto an empty display gives itself back; "−" (U+2212) is a minus, and a trailing "="
// asks for evaluation. The paste is refused, naming the character, wherever typing would give the
// text another meaning than it has as written: a character that is no key, an operator that would
// replace the one before it ("2*-3", "2**3", "5!+3"), a comma that may group thousands ("12,500";
// "1,5" is 1.5), a power or factorial after a minus glued to its number ("-5^2", usually -(5^2));
// and so is a text longer than kMaxLength or one that would make the expression longer than
// kMaxExpressionLength.
Typed type_onto(const QString& text, const QString& pasted, bool finished_result);

// True when `text` has the form of a display text: the keys' glyphs each followed by one space,
// numbers as typed or shown as results, and nothing else.
bool is_display_form(const QString& text);

}  // namespace pasted
