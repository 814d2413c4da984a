#pragma once

#include <string_view>

#include "evaluation_error.h"

// Number tokens of the engine: which tokens are numbers, and the double each one stands for.
// Independent of the process locale.
namespace infixtopost {

// True when the whole token is a number ("-1_000.5e3", ".5", "inf", "NaN"). Never throws.
bool is_operand(std::string_view token);

// The double nearest to a number token (ties to even); overflow gives a signed infinity and
// underflow a signed zero. Throws EvaluationError "Not a number: x" when the token is not a number.
double number_value(std::string_view token);

// Numbers inside a longer text, as std::from_chars reads them: the end of the longest number at the
// start of [first, last), or `first` when none starts there. A token is a number exactly when the
// number read from its start ends where the token does. Never throw.
const char* skip_number(const char* first, const char* last);
// The same, storing the number's value (as number_value gives it) when there is one.
const char* read_number(const char* first, const char* last, double& value);

}  // namespace infixtopost
