#include "mathlib.h"

#include <boost/multiprecision/cpp_int.hpp>
#include <charconv>
#include <cmath>
#include <limits>

namespace mathlib {

namespace {

// Wide enough for 170! (1020 bits); the checked type throws rather than wrap.
using Exact = boost::multiprecision::checked_uint1024_t;

constexpr const char* kTooLargeMessage = "Factorial is too large to be held as a double";
constexpr const char* kNoRealPower = "Power has no real result";
constexpr const char* kNoRealRoot = "Root has no real result";
constexpr const char* kZeroToNegative = "Zero cannot be raised to a negative power";
constexpr const char* kOutOfRange = "Result is out of range";

Exact to_exact(const Factorial::Limbs& limbs) {
    Exact value;
    boost::multiprecision::import_bits(value, limbs.begin(), limbs.end(), 64, false);
    return value;
}

// The power with its failures; `no_real` is the message for a negative base with a non-integral
// exponent, the one case without a real result.
double power(double a, double b, const char* no_real) {
    // Infinite and NaN arguments give the IEEE special values of the power, never a failure.
    if (!std::isfinite(a) || !std::isfinite(b)) return std::pow(a, b);
    const double r = std::pow(a, b);  // a negative base with an integral exponent keeps the sign
    if (std::isnan(r)) throw EvaluationError(no_real);
    if (std::isinf(r)) throw EvaluationError(a == 0 ? kZeroToNegative : kOutOfRange);
    return r;  // underflow gives zero or a subnormal
}

}  // namespace

double Factorial::to_double() const {
    if (too_large_) throw EvaluationError(kTooLargeMessage);
    // The decimal digits are exact, and from_chars rounds them to the nearest double
    // (ties to even); a direct integer-to-double conversion need not round correctly.
    const std::string digits = to_exact(limbs_).str();
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(),
                    value);  // 170! < DBL_MAX: never out of range
    return value;
}

std::string Factorial::to_string() const {
    if (too_large_) return "too large";
    return to_exact(limbs_).str();
}

double add(double a, double b) { return a + b; }
double sub(double a, double b) { return a - b; }
double mul(double a, double b) { return a * b; }

double div(double a, double b) {
    if (b == 0) throw EvaluationError("");
    return a / b;
}

double mod(double a, double b) {
    if (b == 0) throw EvaluationError("");
    // fmod is the exact truncating remainder: sign of a, |r| < |b|; a itself for an
    // infinite b and finite a; NaN for an infinite a or a NaN argument.
    double r = std::fmod(a, b);
    if (r == 0) return std::copysign(0.0, b);
    // Floored remainder: the result takes the divisor's sign.
    if ((r < 0) != (b < 0)) r += b;
    return r;
}

double pow(double a, double b) { return power(a, b, kNoRealPower); }

double sqt(double a, double b) {
    if (b == 0) throw EvaluationError("Root degree cannot be zero");
    // mod(b, 2) is NaN for infinite and NaN degrees, so those are not even.
    if (a < 0 && mod(b, 2) == 0) throw EvaluationError("Even root of negative number is not real");
    const double exponent = 1 / b;  // +-0 for an infinite degree, +-inf when the quotient overflows
    // A negative base under a finite non-integral degree is raised to 1/b like any power: real
    // exactly when 1/b is integral, with the sign that exponent gives ((-2)^(1/0.5) = 4).
    if (a < 0 && std::isfinite(b) && b != std::trunc(b)) return power(a, exponent, kNoRealRoot);
    // Odd, infinite and NaN degrees root the magnitude and keep the base's sign.
    if (a < 0) return -pow(-a, exponent);
    return pow(a, exponent);
}

Factorial fac(std::int64_t n) {
    if (n < 0) throw EvaluationError("Factorial is not defined for negative numbers");
    if (n > Factorial::kLargestExact) return Factorial::too_large();
    Exact product = 1;
    for (std::int64_t i = 2; i <= n; ++i) product *= static_cast<unsigned>(i);
    Factorial::Limbs limbs{};
    boost::multiprecision::export_bits(product, limbs.begin(), 64, false);
    return Factorial(limbs);
}

Factorial fac(int n) { return fac(static_cast<std::int64_t>(n)); }

Factorial fac(double) { throw EvaluationError("n must be an integer"); }

double ln(double a) {
    if (a <= 0) throw EvaluationError("a cannot be less than 0 OR == 0");
    return std::log(a);
}

}  // namespace mathlib
