#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "evaluation_error.h"

// The nine arithmetic operations of the engine. Every failure throws EvaluationError.
namespace mathlib {

// Result of fac(): the exact n! for n <= 170, or the too-large factorial for n > 170.
// The exact value is held as a fixed array of 64-bit limbs (170! needs 1020 bits), so the
// type needs no heap and keeps the big-number library out of this header.
class Factorial {
  public:
    static constexpr std::int64_t kLargestExact = 170;  // 171! exceeds the double range
    static constexpr std::size_t kLimbs = 16;           // 1024 bits
    using Limbs = std::array<std::uint64_t, kLimbs>;    // least significant limb first

    // The too-large factorial: a whole number beyond the double range.
    static Factorial too_large() { return Factorial(); }
    // The exact factorial with the given magnitude.
    explicit Factorial(const Limbs& limbs) : limbs_(limbs), too_large_(false) {}

    bool is_too_large() const { return too_large_; }

    // The double nearest to the exact value (ties to even).
    // Throws EvaluationError "Factorial is too large to be held as a double" for the too-large factorial.
    double to_double() const;
    // The exact value in decimal digits ("120"); "too large" for the too-large factorial. Never throws.
    std::string to_string() const;

  private:
    Factorial() : limbs_{}, too_large_(true) {}
    Limbs limbs_;
    bool too_large_;
};

double add(double a, double b);  // a + b; never throws
double sub(double a, double b);  // a - b; never throws
double mul(double a, double b);  // a * b; never throws
double div(double a, double b);  // a / b; throws (empty message) when b is a zero of either sign
// Remainder of floored division, taking the divisor's sign; throws (empty message) when b is zero.
double mod(double a, double b);
// a to the power b, with the IEEE special values for infinite and NaN arguments. Throws
// "Power has no real result" for a negative base with a non-integral exponent,
// "Zero cannot be raised to a negative power" and "Result is out of range" when a finite power overflows.
double pow(double a, double b);
// The b-th root of base a: a to the power 1/b. A negative base keeps its sign under an odd,
// infinite or NaN degree; under any other non-integral degree it is raised to 1/b as pow does
// (sqt(-2, 0.5) = 4). Throws "Root degree cannot be zero", "Even root of negative number is not
// real", "Root has no real result" when 1/b is not integral for a negative base, and the failures
// of pow for a zero base with a negative degree and for overflow.
double sqt(double a, double b);
// Exact n!; n > 170 gives the too-large factorial at once, without forming the product.
// Throws "Factorial is not defined for negative numbers" for negative n.
Factorial fac(std::int64_t n);
Factorial fac(int n);
// Factorials are defined on integers only: this overload always throws "n must be an integer".
Factorial fac(double n);
// Natural logarithm; throws "a cannot be less than 0 OR == 0" for a <= 0 (NaN gives NaN).
double ln(double a);

}  // namespace mathlib
