#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <system_error>
#include <vector>

// The number vocabulary shared by the engine, the entry rules, the paste and the result's
// formatter: what a digit is, how far a number on the display reaches, and how a number written
// by people ("1,234.5", "1'234'567", "0xFF") becomes a numeral the engine reads. Independent of
// the process locale and of Qt: texts are arrays of characters of any type (char, char16_t as
// QString::utf16() gives them).
namespace numeral {

constexpr bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

constexpr bool is_sign(char32_t c) { return c == '+' || c == '-'; }

// A character of a typed number: a digit or the decimal point, with the comma that the keyboard's
// decimal point key types.
constexpr bool is_typed_part(char32_t c) { return is_digit(c) || c == '.' || c == ','; }

// How many of the `size` characters of `text`, from `at` on, a number on the display takes; 0 when
// none starts there. The display writes numbers as the keys typed them ("12", ".5", "12..5": a
// second point is the engine's to refuse) and results with an exponent ("1e-05", or "1e" once
// "DEL" took its end): a run of typed parts, where an "e" after the first character begins the
// exponent, a sign right after it belonging to it; one exponent a number.
template <class Char>
std::size_t typed_length(const Char* text, std::size_t size, std::size_t at) {
    const auto c = [text](std::size_t i) { return char32_t(text[i]); };
    std::size_t end = at;
    bool exponent = false;
    while (end < size) {
        if (is_typed_part(c(end))) {
            ++end;
        } else if (c(end) == 'e' && !exponent && end > at) {
            exponent = true;
            end += end + 1 < size && is_sign(c(end + 1)) ? 2 : 1;
        } else {
            break;
        }
    }
    return end - at;
}

// White space that groups thousands between digits: space, no-break, thin and narrow no-break space.
constexpr bool is_group_space(char32_t c) { return c == ' ' || c == 0xA0 || c == 0x2009 || c == 0x202F; }

// Apostrophes that group thousands ("1'234'567"), the typewriter's and the typographic one.
constexpr bool is_group_apostrophe(char32_t c) { return c == '\'' || c == 0x2019; }

// A number as people write it, read into the engine's numeral syntax.
struct Written {
    enum class Problem {
        none,
        no_digit,         // "." alone
        separators,       // "2.5.1", "1,2.3,4": no reading as one number
        ambiguous_comma,  // "12,500": thousands or a decimal comma
        cut,              // "1e", ".e20": cut in the middle
        too_large,        // a hexadecimal or binary integer beyond the doubles
    };
    std::size_t end = 0;  // where the number ends in the text; at the start when none starts there
    std::string text;     // the engine's numeral: digits, one ".", "e" and the exponent
    Problem problem = Problem::none;
    std::size_t problem_at = 0;  // the character the problem is found at
};

namespace detail {

constexpr int hex_value(char32_t c) {
    if (is_digit(c)) return int(c - '0');
    if (c >= 'a' && c <= 'f') return int(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return int(c - 'A' + 10);
    return -1;
}

// The exact decimal digits of the double nearest to the integer written in hexadecimal `digits`;
// empty when it lies beyond the doubles.
inline std::string integer_from_hex(const std::string& digits) {
    double value = 0;
    const auto [ptr, ec] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::hex);
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::string();
    std::array<char, 320> out{};
    const auto written =
        std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, 0);
    return std::string(out.data(), written.ptr);
}

}  // namespace detail

// Reads the number that starts at `at` in the `size` characters of `text`: "0x" or "0b" and the
// digits of a hexadecimal or binary integer, written in decimal; or digits with at most one
// decimal mark and an exponent ("2.5E-3"). The decimal mark is a point or a comma; with both in
// one number the last is the decimal mark and the other groups thousands ("1,234.5",
// "1.234,5"); a lone comma before exactly three digits after one to three others could be either
// ("12,500") and has no reading. Thousands may also be grouped in threes by white space or an
// apostrophe ("12 345", "1'234'567"), and digits by single underscores ("1_000").
template <class Char>
Written read_written(const Char* text, std::size_t size, std::size_t at) {
    const auto c = [text, size](std::size_t i) { return i < size ? char32_t(text[i]) : char32_t(0); };
    Written out;
    out.end = at;
    const auto fail = [&out](Written::Problem problem, std::size_t where) {
        out.problem = problem;
        out.problem_at = where;
        return out;
    };

    // "0x1F", "0b101": integers, written in decimal.
    if (c(at) == '0' && (c(at + 1) == 'x' || c(at + 1) == 'X' || c(at + 1) == 'b' || c(at + 1) == 'B')) {
        const bool binary = c(at + 1) == 'b' || c(at + 1) == 'B';
        std::size_t end = at + 2;
        std::string bits;
        while (end < size && (binary ? (c(end) == '0' || c(end) == '1') : detail::hex_value(c(end)) >= 0))
            bits.push_back(char(c(end++)));
        if (!bits.empty()) {
            std::string hex = bits;
            if (binary) {  // four bits a hexadecimal digit, from the right
                hex.clear();
                bits.insert(0, (4 - bits.size() % 4) % 4, '0');
                for (std::size_t i = 0; i < bits.size(); i += 4)
                    hex.push_back("0123456789abcdef"[(bits[i] - '0') * 8 + (bits[i + 1] - '0') * 4 +
                                                     (bits[i + 2] - '0') * 2 + (bits[i + 3] - '0')]);
            }
            out.end = end;
            out.text = detail::integer_from_hex(hex);
            if (out.text.empty()) return fail(Written::Problem::too_large, at);
            return out;
        }
    }

    // The mantissa: digits, decimal marks and the marks that group them.
    std::string mantissa;               // digits, "." and "," as written
    std::vector<std::size_t> marks_at;  // where each "." and "," stands in the text
    std::size_t end = at;
    std::size_t group = 0;  // digits since the last mark or the start
    bool grouped = false;   // white space, an apostrophe or an underscore grouped digits
    const auto three_digits_follow = [&](std::size_t i) {
        return is_digit(c(i)) && is_digit(c(i + 1)) && is_digit(c(i + 2)) && !is_digit(c(i + 3));
    };
    while (end < size) {
        const char32_t ch = c(end);
        if (is_digit(ch)) {
            mantissa.push_back(char(ch));
            ++group;
        } else if (ch == '.' || ch == ',') {
            mantissa.push_back(char(ch));
            marks_at.push_back(end);
            group = 0;
        } else if (ch == '_' && group > 0 && is_digit(c(end + 1))) {
            grouped = true;  // single underscores between digits, as the engine reads them
        } else if ((is_group_space(ch) || is_group_apostrophe(ch)) && group > 0 && group <= 3 &&
                   marks_at.empty() && (grouped || group == mantissa.size()) &&
                   three_digits_follow(end + 1)) {
            grouped = true;  // "12 345", "1'234'567": one to three digits, then groups of three
            group = 0;
        } else {
            break;
        }
        ++end;
    }
    out.end = end;

    // The decimal mark: the last "." or ","; a mark of the other kind groups thousands before it.
    const auto is_mark = [](char ch) { return ch == '.' || ch == ','; };
    const std::size_t commas = std::size_t(std::count(mantissa.begin(), mantissa.end(), ','));
    const std::size_t points = marks_at.size() - commas;
    // True when the mark at `mark` in the mantissa follows one to three digits (not a leading 0)
    // and comes before exactly three, as a thousands mark does.
    const auto groups_thousands = [&mantissa, &is_mark](std::size_t mark) {
        std::size_t after = mark + 1;
        while (after < mantissa.size() && !is_mark(mantissa[after])) ++after;
        return mark >= 1 && mark <= 3 && mantissa[0] != '0' && after - mark - 1 == 3;
    };
    if (points > 0 && commas > 0) {
        const char decimal = mantissa[mantissa.find_last_of(".,")];
        const char thousands = decimal == '.' ? ',' : '.';
        const std::size_t mark = mantissa.rfind(decimal);
        // One decimal mark after every thousands mark; one to three digits before the first
        // thousands mark and three between two.
        bool ok = !grouped && mantissa.find(decimal) == mark;
        std::size_t run = 0;
        bool first = true;
        for (std::size_t i = 0; ok && i <= mark; ++i) {
            if (i < mark && !is_mark(mantissa[i])) {
                ++run;
                continue;
            }
            ok = first ? (run >= 1 && run <= 3) : run == 3;
            first = false;
            run = 0;
        }
        if (!ok) return fail(Written::Problem::separators, marks_at.back());
        std::string plain;
        for (const char ch : mantissa)
            if (ch != thousands) plain.push_back(ch == ',' ? '.' : ch);
        mantissa = plain;
    } else if (marks_at.size() > 1) {
        // "2.5.1" has no reading; "1,234,567" may group thousands, which its first comma shows.
        if (commas > 0 && groups_thousands(mantissa.find(',')))
            return fail(Written::Problem::ambiguous_comma, marks_at.front());
        return fail(Written::Problem::separators, marks_at[1]);
    } else if (commas == 1) {
        // "12,500" is twelve thousand five hundred or twelve and a half; "1,5" is one and a half.
        const std::size_t comma = mantissa.find(',');
        if (!grouped && groups_thousands(comma))
            return fail(Written::Problem::ambiguous_comma, marks_at.front());
        mantissa[comma] = '.';
    }
    if (mantissa.find_first_of("0123456789") == std::string::npos) {
        // "." alone, or ".e20": a number cut before its digits.
        if (c(end) == 'e' || c(end) == 'E') return fail(Written::Problem::cut, end);
        return fail(Written::Problem::no_digit, at);
    }
    out.text = mantissa;

    // The exponent: "e" or "E", a sign perhaps, and digits; an "e" without them cuts the number.
    if (c(end) == 'e' || c(end) == 'E') {
        std::size_t digits = end + 1;
        if (is_sign(c(digits))) ++digits;
        if (!is_digit(c(digits))) return fail(Written::Problem::cut, end);
        out.text.push_back('e');
        if (is_sign(c(end + 1))) out.text.push_back(char(c(end + 1)));
        while (is_digit(c(digits))) out.text.push_back(char(c(digits++)));
        out.end = digits;
    }
    return out;
}

}  // namespace numeral
