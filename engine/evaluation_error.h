#pragma once

#include <stdexcept>

// The engine's one kind of failure. what() is the message shown to the user after
// "Invalid expression:"; division and remainder by zero carry an empty message.
class EvaluationError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Two operands with no operator between them: the evaluator finds more than one left on its stack.
inline constexpr char kMissingOperator[] = "Missing operator between operands";
