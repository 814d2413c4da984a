#include "number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "numeral.h"

namespace infixtopost {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

enum class Form : std::uint8_t { none, numeral, infinity, nan };

// What one pass over a number finds: where it ends, its form, and for a numeral whether
// from_chars must be given a copy without underscores.
struct Scan {
    const char* end = nullptr;  // of the number; its start when there is none
    Form form = Form::none;
    bool negative = false;
    bool underscores = false;
};

using numeral::is_digit;

// ASCII-only case folding: the C library's tolower follows the locale (in tr_TR 'I' is not 'i').
constexpr char folded(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// True when [p, end) begins with the word, in any mix of capital and small letters.
constexpr bool starts_with_word(const char* p, const char* end, std::string_view lower_word) {
    if (static_cast<std::size_t>(end - p) < lower_word.size()) return false;
    for (const char w : lower_word) {
        if (folded(*p++) != w) return false;
    }
    return true;
}

// The number spelled as a word at p, in any case, completing a scan whose sign has been read:
// "infinity" or else "inf", or "nan". Without one the scan finds no number. Kept apart from the
// numerals, whose scan stays small enough to be inlined where numbers are read.
Scan scan_word(const char* p, const char* end, Scan scan) {
    const auto found = [&scan, p](std::string_view word, Form form) {
        scan.form = form;
        scan.end = p + word.size();
        return scan;
    };
    switch (folded(*p)) {
        case 'i':
            if (starts_with_word(p, end, "infinity")) return found("infinity", Form::infinity);
            if (starts_with_word(p, end, "inf")) return found("inf", Form::infinity);
            return scan;
        case 'n':
            if (starts_with_word(p, end, "nan")) return found("nan", Form::nan);
            return scan;
        default:
            return scan;
    }
}

// digits := digit { ["_"] digit }
// The end of the longest run at p (p when it holds no digit); an underscore that does not stand
// between two digits ends the run.
const char* scan_digits(const char* p, const char* end, Scan& scan) {
    if (p == end || !is_digit(*p)) return p;
    ++p;
    while (p != end) {
        if (*p == '_' && p + 1 != end && is_digit(p[1])) {
            scan.underscores = true;
            ++p;
        } else if (!is_digit(*p)) {
            break;
        }
        ++p;
    }
    return p;
}

// number   := [sign] (numeral | "infinity" | "inf" | "nan")   words in any case; sign := "+" | "-"
// numeral  := mantissa [("e" | "E") [sign] digits]
// mantissa := digits ["." [digits]] | "." digits
// The longest number at the start of [first, last); an "e" not followed by digits is left out.
// Inlined into its callers: a call per number cost a twentieth of the engine's instructions
// (callgrind, flat texts).
[[gnu::always_inline]] inline Scan scan_number(const char* first, const char* last) {
    Scan scan;
    scan.end = first;
    const char* p = first;
    if (p != last && (*p == '+' || *p == '-')) scan.negative = *p++ == '-';
    if (p == last) return scan;
    if (!is_digit(*p) && *p != '.') return scan_word(p, last, scan);
    const char* const whole = p;
    p = scan_digits(p, last, scan);
    bool has_digits = p != whole;
    if (p != last && *p == '.') {
        const char* const fraction = ++p;
        p = scan_digits(p, last, scan);
        has_digits = has_digits || p != fraction;
    }
    if (!has_digits) return scan;
    scan.form = Form::numeral;
    scan.end = p;
    if (p == last || (*p != 'e' && *p != 'E')) return scan;
    ++p;
    if (p != last && (*p == '+' || *p == '-')) ++p;
    const char* const exponent = p;
    p = scan_digits(p, last, scan);
    if (p != exponent) scan.end = p;
    return scan;
}

// For a numeral without underscores or plus sign that from_chars finds out of the double's range:
// true when it is too large, false when too small. Its first significant digit stands at
// 10^(leading + exponent), leading counted in the mantissa, exponent the written one: at 10^0 or
// above, the numeral is at least 1 and cannot be too small; below, it is under 1 and cannot be too
// large. Never zero: a zero is never out of range.
bool too_large(const char* p, const char* last) {
    if (*p == '-') ++p;
    std::int64_t leading = 0;
    bool significant = false;
    for (; p != last && is_digit(*p); ++p) {
        if (significant) ++leading;
        significant = significant || *p != '0';
    }
    if (p != last && *p == '.') ++p;
    for (std::int64_t position = -1; p != last && is_digit(*p); ++p, --position) {
        if (significant || *p == '0') continue;
        significant = true;
        leading = position;
    }
    if (p == last) return leading >= 0;
    ++p;  // the "e"
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    constexpr std::int64_t kSaturated = std::int64_t{1} << 40;  // far outside the double range
    std::int64_t exponent = 0;
    for (; p != last && exponent < kSaturated; ++p) exponent = exponent * 10 + (*p - '0');
    return leading + (negative ? -exponent : exponent) >= 0;
}

// The double nearest to a numeral without underscores, ties to even, as from_chars reads it once a
// plus sign is gone. Beyond the double's range from_chars reports result_out_of_range and leaves the
// value alone: the numeral is then a signed infinity or a signed zero.
double plain_numeral_value(const char* first, const char* last) {
    if (*first == '+') ++first;
    double value = 0;
    if (std::from_chars(first, last, value).ec == std::errc::result_out_of_range) {
        const double magnitude = too_large(first, last) ? kInfinity : 0.0;
        return *first == '-' ? -magnitude : magnitude;
    }
    return value;  // the scan has checked the syntax: no other error can come
}

// The double a scanned numeral starting at `first` stands for; underscores are left out of it.
double numeral_value(const char* first, const Scan& scan) {
    if (!scan.underscores) return plain_numeral_value(first, scan.end);
    std::string digits;
    for (const char* p = first; p != scan.end; ++p) {
        if (*p != '_') digits.push_back(*p);
    }
    return plain_numeral_value(digits.data(), digits.data() + digits.size());
}

// The value of a scanned number starting at `first`: "inf" and "infinity" are infinite, "nan" is
// NaN whatever its sign.
double value_of(const char* first, const Scan& scan) {
    switch (scan.form) {
        case Form::infinity:
            return scan.negative ? -kInfinity : kInfinity;
        case Form::nan:
            return std::numeric_limits<double>::quiet_NaN();
        default:
            return numeral_value(first, scan);
    }
}

// The scan of a whole token, with form none unless the number is all of it.
Scan scan_token(std::string_view token) {
    Scan scan = scan_number(token.data(), token.data() + token.size());
    if (scan.end != token.data() + token.size()) scan.form = Form::none;
    return scan;
}

}  // namespace

bool is_operand(std::string_view token) { return scan_token(token).form != Form::none; }

double number_value(std::string_view token) {
    const Scan scan = scan_token(token);
    if (scan.form == Form::none) throw EvaluationError("Not a number: " + std::string(token));
    return value_of(token.data(), scan);
}

const char* skip_number(const char* first, const char* last) { return scan_number(first, last).end; }

const char* read_number(const char* first, const char* last, double& value) {
    const Scan scan = scan_number(first, last);
    if (scan.form != Form::none) value = value_of(first, scan);
    return scan.end;
}

}  // namespace infixtopost
