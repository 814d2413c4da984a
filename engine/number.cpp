#include "number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace infixtopost {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Form : std::uint8_t { invalid, numeral, infinity, nan };

// What one pass over a token finds. A numeral of at most kExactDigits digits has the value
// significand x 10^exponent.
struct Scan {
    static constexpr int kExactDigits = 19;  // any 19 decimal digits fit in 64 bits

    const char* end = nullptr;  // of the number
    Form form = Form::invalid;
    bool negative = false;
    bool underscores = false;
    int digits = 0;  // of the mantissa, leading zeros included
    std::uint64_t significand = 0;
    std::int64_t exponent = 0;
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII-only case folding: the C library's tolower follows the locale (in tr_TR 'I' is not 'i').
// True when [p, end) begins with the word, in any mix of capital and small letters.
constexpr bool starts_with_word(const char* p, const char* end, std::string_view lower_word) {
    if (static_cast<std::size_t>(end - p) < lower_word.size()) return false;
    for (const char w : lower_word) {
        const char c = *p++;
        const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (folded != w) return false;
    }
    return true;
}

// digits := digit { ["_"] digit }
// Consumes the longest such run from p and returns where it stopped (at p when there is no digit);
// an underscore that is not between two digits is left unconsumed. Each digit goes to `digit`.
template <class Digit>
[[gnu::always_inline]] inline const char* digit_run(const char* p, const char* end, Scan& scan, Digit digit) {
    const char* const start = p;
    while (p != end) {
        if (is_digit(*p)) {
            digit(*p - '0');
            ++p;
        } else if (*p == '_' && p != start && p + 1 != end && is_digit(p[1])) {  // p[-1] is a digit
            scan.underscores = true;
            ++p;
        } else {
            break;
        }
    }
    return p;
}

// number   := [sign] (numeral | "infinity" | "inf" | "nan")   words in any case; sign := "+" | "-"
// numeral  := mantissa [("e" | "E") [sign] digits]
// mantissa := digits ["." [digits]] | "." digits
// The longest number at the start of [first, last), in one pass: where it ends (scan.end, first
// when there is none), its form and, for a numeral, its significand and exponent. A whole token is a
// number exactly when this number ends where the token does. Inlined into its callers, which keep
// the scan in registers.
[[gnu::always_inline]] inline Scan scan_number(const char* first, const char* last) {
    Scan scan;
    scan.end = first;
    const char* p = first;
    if (p != last && (*p == '+' || *p == '-')) scan.negative = *p++ == '-';
    if (p == last) return scan;
    if (!is_digit(*p) && *p != '.') {
        for (const auto& [word, form] : {std::pair{std::string_view("infinity"), Form::infinity},
                                         std::pair{std::string_view("inf"), Form::infinity},
                                         std::pair{std::string_view("nan"), Form::nan}}) {
            if (starts_with_word(p, last, word)) {
                scan.form = form;
                scan.end = p + word.size();
                break;
            }
        }
        return scan;
    }
    // Past kExactDigits digits the significand wraps and is not used.
    const auto significand_digit = [&scan](int d) {
        scan.significand = scan.significand * 10 + static_cast<std::uint64_t>(d);
        ++scan.digits;
    };
    const char* const whole = p;
    p = digit_run(p, last, scan, significand_digit);
    bool digits = p != whole;
    if (p != last && *p == '.') {
        const char* const fraction = ++p;
        p = digit_run(p, last, scan, [&](int d) {
            significand_digit(d);
            --scan.exponent;
        });
        digits = digits || p != fraction;
    }
    if (!digits) return scan;
    scan.form = Form::numeral;
    scan.end = p;
    if (p == last || (*p != 'e' && *p != 'E')) return scan;
    ++p;  // an exponent without digits is not part of the number
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) negative = *p++ == '-';
    constexpr std::int64_t kSaturated = std::int64_t{1} << 40;  // far outside the double range
    std::int64_t written = 0;
    const char* const exponent = p;
    p = digit_run(p, last, scan, [&written](int d) {
        if (written < kSaturated) written = written * 10 + d;
    });
    if (p == exponent) return scan;
    scan.exponent += negative ? -written : written;
    scan.end = p;
    return scan;
}

// Decimal exponent of the leading significant digit of a numeral without underscores
// ("123.4e5" -> 7, "0.05" -> -2), saturated far outside the double range. The numeral is not zero.
std::int64_t leading_exponent(std::string_view t) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 40;
    std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
    std::int64_t leading = 0;
    bool found = false;
    std::int64_t integer_digits = 0;
    std::int64_t first_significant = 0;
    for (; i < t.size() && is_digit(t[i]); ++i, ++integer_digits) {
        if (!found && t[i] != '0') {
            found = true;
            first_significant = integer_digits;
        }
    }
    if (found) leading = integer_digits - 1 - first_significant;
    if (i < t.size() && t[i] == '.') {
        ++i;
        for (std::int64_t position = -1; i < t.size() && is_digit(t[i]); ++i, --position) {
            if (!found && t[i] != '0') {
                found = true;
                leading = position;
            }
        }
    }
    std::int64_t exponent = 0;
    if (i < t.size()) {  // at 'e' or 'E'
        ++i;
        bool negative = false;
        if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
        for (; i < t.size(); ++i) {
            if (exponent < kLimit) exponent = exponent * 10 + (t[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    return leading + exponent;
}

// The value of a numeral without underscores and without a leading '+', by from_chars; beyond
// the double range, a signed infinity or zero.
double parse_numeral(std::string_view t) {
    double value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched here: a magnitude of 1 or more can only be out of
        // range by overflow, a smaller one only by underflow. Either way the token's sign stays.
        const double magnitude = leading_exponent(t) >= 0 ? kInfinity : 0.0;
        return t[0] == '-' ? -magnitude : magnitude;
    }
    return value;
}

// value(significand x 10^exponent) = the double nearest to it, ties to even.
// When the significand and 10^|exponent| are both exact doubles (at most 2^53 and 10^22), one
// rounded multiplication or division gives that double; other numerals go through from_chars.
double numeral_value(std::string_view t, const Scan& scan) {
    static constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::int64_t kLargestExactPower = 22;
    constexpr std::uint64_t kLargestExactInteger = std::uint64_t{1} << 53;
    if (scan.digits <= Scan::kExactDigits && scan.significand <= kLargestExactInteger) {
        const double significand = static_cast<double>(scan.significand);
        double magnitude = -1;
        if (scan.significand == 0) {
            magnitude = 0;  // zero whatever its exponent
        } else if (scan.exponent >= 0 && scan.exponent <= kLargestExactPower) {
            magnitude = significand * kExactPowersOfTen[scan.exponent];
        } else if (scan.exponent < 0 && -scan.exponent <= kLargestExactPower) {
            magnitude = significand / kExactPowersOfTen[-scan.exponent];
        }
        if (magnitude >= 0) return scan.negative ? -magnitude : magnitude;
    }
    if (t[0] == '+') t.remove_prefix(1);  // from_chars takes no plus sign
    if (!scan.underscores) return parse_numeral(t);
    // Underscores only separate digits: drop them, on the stack for any ordinary length.
    constexpr std::size_t kBuffer = 128;
    char buffer[kBuffer];
    std::string long_text;
    char* out = buffer;
    if (t.size() > kBuffer) {
        long_text.resize(t.size());
        out = long_text.data();
    }
    std::size_t n = 0;
    for (const char c : t) {
        if (c != '_') out[n++] = c;
    }
    return parse_numeral(std::string_view(out, n));
}

// The value of a scanned number that starts at `first`; "inf" and "infinity" are infinite, "nan" is
// NaN.
double value_of(const char* first, const Scan& scan) {
    switch (scan.form) {
        case Form::infinity:
            return scan.negative ? -kInfinity : kInfinity;
        case Form::nan:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            return numeral_value(std::string_view(first, static_cast<std::size_t>(scan.end - first)), scan);
    }
}

// The scan of a whole token, with form invalid unless the number is all of it.
Scan scan_token(std::string_view token) {
    Scan scan = scan_number(token.data(), token.data() + token.size());
    if (scan.end != token.data() + token.size()) scan.form = Form::invalid;
    return scan;
}

}  // namespace

bool is_operand(std::string_view token) { return scan_token(token).form != Form::invalid; }

double number_value(std::string_view token) {
    const Scan scan = scan_token(token);
    if (scan.form == Form::invalid) throw EvaluationError("Not a number: " + std::string(token));
    return value_of(token.data(), scan);
}

const char* skip_number(const char* first, const char* last) { return scan_number(first, last).end; }

const char* read_number(const char* first, const char* last, double& value) {
    const Scan scan = scan_number(first, last);
    if (scan.form != Form::invalid) value = value_of(first, scan);
    return scan.end;
}

}  // namespace infixtopost
