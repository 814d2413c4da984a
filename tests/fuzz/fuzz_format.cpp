// Arbitrary doubles through the result formatter. A non-finite value must throw
// EvaluationError; a finite one must give a number token that reads back as the value itself
// (integral values, every digit exact) or as the value rounded to 10 decimal places.
#include <boost/multiprecision/cpp_int.hpp>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

#include "evaluation_error.h"
#include "format.h"
#include "infixtopost.h"

namespace {

using boost::multiprecision::cpp_int;

bool same_double(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The exact decimal digits of an integral double, with a minus sign when negative ("-0" is "0").
std::string integer_digits(double value) {
    const std::string digits = cpp_int(std::fabs(value)).str();
    return value < 0 ? "-" + digits : digits;
}

// The double nearest to the exact value of a non-integral `value` rounded to 10 decimal
// places, an exact tie going to the even last digit; a negative value keeps its sign at zero.
double rounded_to_ten_places(double value) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);  // |value| = fraction * 2^exponent
    const auto mantissa = static_cast<std::int64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent;  // |value| = mantissa / 2^shift, shift > 0 for a non-integral value
    const cpp_int scaled = cpp_int(mantissa) * cpp_int(10'000'000'000LL);
    cpp_int quotient = scaled >> shift;
    const cpp_int remainder = scaled - (quotient << shift);
    const cpp_int half = cpp_int(1) << (shift - 1);
    if (remainder > half || (remainder == half && (quotient & 1) != 0)) ++quotient;

    std::string digits = quotient.str();
    if (digits.size() < 11) digits.insert(0, 11 - digits.size(), '0');
    digits.insert(digits.size() - 10, ".");
    if (value < 0) digits.insert(0, "-");
    double rounded = 0;
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) std::abort();
    return rounded;
}

// A non-integral result in plain form shows 1 to 10 digits after the point; in scientific
// form its exponent has a sign and at least two digits.
bool well_formed(const std::string& text) {
    const std::size_t e = text.find('e');
    if (e == std::string::npos) {
        const std::size_t point = text.find('.');
        return point != std::string::npos && text.size() - point - 1 >= 1 && text.size() - point - 1 <= 10;
    }
    return text.size() >= e + 4 && (text[e + 1] == '+' || text[e + 1] == '-');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    unsigned char bytes[sizeof(double)] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    double value = 0;
    std::memcpy(&value, bytes, sizeof value);

    if (!std::isfinite(value)) {
        try {
            format::result_text(value);
        } catch (const EvaluationError&) {
            return 0;
        }
        std::abort();  // a non-finite value was given a text
    }

    const std::string text = format::result_text(value);  // must not throw
    if (!infixtopost::is_operand(text)) std::abort();
    const double read_back = infixtopost::number_value(text);
    if (value == std::trunc(value)) {
        if (text != integer_digits(value)) std::abort();
        if (read_back != value) std::abort();
    } else {
        if (!same_double(read_back, rounded_to_ten_places(value))) std::abort();
        if (!well_formed(text)) std::abort();
    }
    return 0;
}
