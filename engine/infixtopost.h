#pragma once

#include <string>
#include <string_view>

#include "evaluation_error.h"
#include "number.h"  // is_operand and number_value belong to the same vocabulary

// Conversion of an infix token string to postfix, and evaluation of postfix strings.
// Tokens are separated by runs of ASCII white space (space, tab, line feed, vertical tab,
// form feed, carriage return). Every failure throws EvaluationError.
namespace infixtopost {

// The postfix form of an infix token string: each token followed by one space
// ("2 + 3 * 4" -> "2 3 4 * + "); numbers are copied as written. Throws "Invalid token: x",
// "No left parenthesis found" and "Mismatched parenthesis".
std::string InfixToPostFix(std::string_view parse_string);

// Evaluates a postfix string on an operand stack and returns its one remaining entry as a
// double (possibly infinite or NaN); tokens that are neither numbers nor operators are skipped.
// Throws "Not enough operands for x", "Factorial is only defined for integers", "Factorial is
// too large to be held as a double", "Nothing to evaluate: the operand stack is empty", "Missing
// operator between operands" when more than one entry is left, and any failure of the
// arithmetic operations.
double eval_postfix(std::string_view postfix_string);

// Level of "(" (0) or an operator token (1 to 4); throws "Unknown operator: x" otherwise.
int eval_precedence(std::string_view token);

// True for the nine operator tokens + - * / % ^ sqt fac ln. Never throws.
bool is_operator(std::string_view token);

}  // namespace infixtopost
