#pragma once

#include <string>

// The text "=" shows for a result. Independent of the process locale.
namespace format {

inline constexpr int kDecimalPlaces = 10;

// An integral value with every exact digit ("1267650600228229401496703205376", "-0" as "0");
// any other value rounded to 10 decimal places of its exact binary value (ties to even) and
// written as the shortest numeral that reads back as that double: plain for decimal
// exponents -4 to 15 ("0.3333333333", "2.0", "-0.0"), scientific otherwise ("1e-05").
// Throws EvaluationError for an infinite or NaN value, which has no such form.
std::string result_text(double value);

}  // namespace format
