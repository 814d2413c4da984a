#pragma once

#include <QString>
#include <vector>

#include "paste_tokens.h"

// A pasted text read as ordinary arithmetic, together with the end of the display it continues,
// and the keys that write it on the display so that this calculator computes what it means.
namespace pasted {

// Ordinary arithmetic: "!" binds tightest, then "^" (from the right), then a prefix minus, "ln" or
// "√", each taking what follows with its power or factorial, then "×", "÷" and "%" (the remainder
// of floored division), then "+" and "-". A "(" right after an operand multiplies.
struct Reading {
    QString keys;             // to type through the keys: plain characters and the display's glyphs
    std::vector<int> origin;  // for each character of `keys`, the character of the pasted text it is for
    bool evaluate = false;    // the text ended with "="
    // The display afterwards holds one whole expression, all of it read: `value` is what it means,
    // or `has_value` is false when that fails (a division by zero).
    bool whole = false;
    bool has_value = false;
    double value = 0;
    Refusal refusal;  // `at` >= 0 when the text cannot be written so that it keeps its meaning
};

// Reads `pasted` as typed onto `display`. `finished_result` marks a result of "=", which an
// operator continues and anything else replaces.
Reading read(const QString& display, bool finished_result, const QString& pasted);

}  // namespace pasted
