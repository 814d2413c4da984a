#include "format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

#include "evaluation_error.h"

namespace format {
namespace {

// Plain positional form for decimal exponents in this range, scientific form outside it.
constexpr int kPlainMinExponent = -4;
constexpr int kPlainMaxExponent = 15;

constexpr const char* kCannotBeWritten = "Result cannot be written";

// Large enough for any double in fixed notation with 10 decimals (309 digits, sign, point).
using Buffer = std::array<char, 400>;

std::string integral_text(double value) {
    if (value == 0) return "0";  // negative zero too
    Buffer buf;
    // Precision 0 in fixed form writes the exact value: a double's integer digits are all exact.
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 0);
    if (ec != std::errc()) throw EvaluationError(kCannotBeWritten);
    return std::string(buf.data(), end);
}

// The double nearest to the exact value of `value` rounded to 10 decimal places.
double rounded_to_places(double value) {
    Buffer buf;
    // to_chars with a precision rounds the exact binary value, an exact tie to the even digit.
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, kDecimalPlaces);
    if (ec != std::errc()) throw EvaluationError(kCannotBeWritten);
    double rounded = 0;
    const auto [ptr, read_ec] = std::from_chars(buf.data(), end, rounded);
    if (read_ec != std::errc() || ptr != end) throw EvaluationError(kCannotBeWritten);
    return rounded;
}

// The shortest numeral reading back as `value`, plain or scientific by its exponent.
std::string shortest_text(double value) {
    Buffer buf;
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::scientific);
    if (ec != std::errc()) throw EvaluationError(kCannotBeWritten);
    const std::string sci(buf.data(), end);  // "-d.ddde-05"

    const bool negative = sci.front() == '-';
    const std::size_t e_pos = sci.find('e');
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e_pos; ++i) {
        if (sci[i] != '.') digits += sci[i];
    }
    int exponent = 0;
    const char* exp_first = sci.data() + e_pos + 1;
    if (*exp_first == '+') ++exp_first;
    std::from_chars(exp_first, sci.data() + sci.size(), exponent);

    std::string out = negative ? "-" : "";
    if (value == 0) return out + "0.0";
    if (exponent >= kPlainMinExponent && exponent <= kPlainMaxExponent) {
        const int point = exponent + 1;  // digits before the decimal point
        if (point <= 0) {
            out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        } else if (static_cast<std::size_t>(point) >= digits.size()) {
            out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
        } else {
            out += digits.substr(0, point) + "." + digits.substr(point);
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    std::array<char, 8> exp_digits{};
    const auto written = std::to_chars(exp_digits.data(), exp_digits.data() + exp_digits.size(), magnitude);
    out.append(exp_digits.data(), written.ptr);
    return out;
}

}  // namespace

std::string result_text(double value) {
    if (std::isnan(value)) throw EvaluationError("Result is not a number");
    if (std::isinf(value)) throw EvaluationError("Result is infinite: too large to be shown");
    if (value == std::trunc(value)) return integral_text(value);
    return shortest_text(rounded_to_places(value));
}

}  // namespace format
