/*
 * Finds the value of a text in two passes. items_of() turns the characters into a flat list of
 * items, settling number spellings, look-alike signs and superscripts; Reader then walks that list
 * once by recursive descent, computing as it goes. A failure of arithmetic travels inside Value
 * and lets the walk go on, while a text that can't be read leaves both passes at once by a thrown
 * NoReading. read() joins the passes and turns each ending into one of the four kinds of Reading.
 */
#pragma once

// An ordinary-arithmetic reader for the paste tests, written apart from the program: its own
// characters, numbers and grammar. "!" binds tightest, then "^" from the right, then a prefix
// minus, plus, ln or square root taking what follows with its power or factorial, then "×", "÷",
// "%" (the remainder of floored division) and a "(" that multiplies, then "+" and "-". A number
// right before a root, "ln" after an operand, two numbers side by side, a name, a comma that may
// group thousands and two decimal separators have no reading. The operations are this calculator's
// definitions, computed here with the standard library.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace reader {

struct Reading {
    enum Kind { valued, fails, unfinished, no_reading } kind = no_reading;
    // Meaningful only when kind is valued.
    double value = 0;
    std::string what;  // the reason, for messages
};

namespace detail {

struct Item {
    // A minus has one kind whether it is a sign or a subtraction, and "(" one kind whether it
    // groups or multiplies. Reader tells them apart by where they stand.
    char kind;  // 'n' number, 'L' ln, 'R' root, or the operator's ASCII character
    double number = 0;
};

struct NoReading {
    // True when the text merely stops too early, false when no continuation could give it a
    // meaning.
    bool unfinished;
    std::string what;
};

// A value or a failure of arithmetic, which lets the reading go on.
struct Value {
    // While this is false, v means nothing. Reading goes on so that faults of form are still
    // found: "1/0)" has no reading because of the stray parenthesis, rather than a failed
    // division.
    bool ok;
    double v;
};

inline bool blank(char32_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0xA0 ||
           c == 0x2009 || c == 0x202F || c == 0x2028 || c == 0x2029 || c == 0x85;
}
// The blanks that may group thousands. Tabs and line breaks are left out, so digits on both sides
// of one stay apart.
inline bool thin_blank(char32_t c) { return c == ' ' || c == 0xA0 || c == 0x2009 || c == 0x202F; }
inline bool breaks_line(char32_t c) {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == 0x2028 || c == 0x2029 || c == 0x85;
}
inline bool digit(char32_t c) { return c >= '0' && c <= '9'; }
inline int small_digit(char32_t c) {  // superscript digits
    // The index is the digit. A table is needed because the codes of 1, 2 and 3 lie apart from the
    // others.
    const char32_t table[] = {0x2070, 0xB9, 0xB2, 0xB3, 0x2074, 0x2075, 0x2076, 0x2077, 0x2078, 0x2079};
    for (int d = 0; d < 10; ++d)
        if (table[d] == c) return d;
    return -1;
}
// Writes n and d only when it returns true.
inline bool fraction(char32_t c, double& n, double& d) {
    const struct {
        char32_t c;
        double n, d;
    } all[] = {{0xBC, 1, 4},    {0xBD, 1, 2},   {0xBE, 3, 4},   {0x2150, 1, 7}, {0x2151, 1, 9},
               {0x2152, 1, 10}, {0x2153, 1, 3}, {0x2154, 2, 3}, {0x2155, 1, 5}, {0x2156, 2, 5},
               {0x2157, 3, 5},  {0x2158, 4, 5}, {0x2159, 1, 6}, {0x215A, 5, 6}, {0x215B, 1, 8},
               {0x215C, 3, 8},  {0x215D, 5, 8}, {0x215E, 7, 8}};
    for (const auto& f : all) {
        if (f.c == c) {
            n = f.n;
            d = f.d;
            return true;
        }
    }
    return false;
}

[[noreturn]] inline void none(const std::string& what) { throw NoReading{false, what}; }

// n! to the nearest double: exact digits in base 10^9, then the standard conversion.
inline double factorial(int n) {
    std::vector<unsigned long long> limbs{1};  // least significant first
    for (int k = 2; k <= n; ++k) {
        unsigned long long carry = 0;
        for (auto& limb : limbs) {
            // Can't overflow: a limb stays below 10^9 and factorials() passes at most 170. For
            // 13!, 479001600 × 13 = 6227020800 leaves 227020800 in the limb and carries 6.
            const unsigned long long x = limb * unsigned(k) + carry;
            limb = x % 1000000000ULL;
            carry = x / 1000000000ULL;
        }
        while (carry) {
            limbs.push_back(carry % 1000000000ULL);
            carry /= 1000000000ULL;
        }
    }
    std::string digits = std::to_string(limbs.back());
    for (std::size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string part = std::to_string(limbs[i]);
        // Every limb but the highest must fill nine places. The middle limb of 23! is 16738884,
        // and without its leading zero the number would be ten times too small.
        digits += std::string(9 - part.size(), '0') + part;
    }
    double out = 0;
    // The only rounding in the whole computation; multiplying doubles could round at each step.
    std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return out;
}

inline Value power(Value a, Value b) {
    if (!a.ok || !b.ok) return {false, 0};
    // An infinite operand, such as 1e999, is not a failure yet: 1e999^-1 is 0. A finite base and
    // exponent that give infinity or no number, as 0^-1 and (-8)^0.5 do, are one.
    if (!std::isfinite(a.v) || !std::isfinite(b.v)) return {true, std::pow(a.v, b.v)};
    const double r = std::pow(a.v, b.v);
    return {std::isfinite(r), r};
}

// Each level of precedence is a method that calls the next tighter one: sum, product, prefixed,
// factorials, atom, and back to sum inside parentheses. They share the position at, which only
// moves forward; each method leaves it on the first item that it doesn't take. An object reads its
// list once.
class Reader {
  public:
    explicit Reader(std::vector<Item> items) : items(std::move(items)) {}
    Value all() {
        const Value v = sum();
        if (at < items.size()) none("a stray token");
        return v;
    }

  private:
    // False at the end of the list, so callers can test for an item without checking the bounds.
    bool is(char kind) const { return at < items.size() && items[at].kind == kind; }

    Value sum() {
        Value a = product();
        while (is('+') || is('-')) {
            const char op = items[at++].kind;
            const Value b = product();
            // Works from the left: 9-4-1 is 4. An overflow to infinity passes here and is caught
            // in read().
            a = {a.ok && b.ok, op == '+' ? a.v + b.v : a.v - b.v};
        }
        return a;
    }
    Value product() {
        Value a = prefixed();
        while (is('*') || is('/') || is('%') || is('(')) {
            // An opening parenthesis is left in place, because atom() has to see it to read the
            // group. "2(3)" thus becomes 2 × 3.
            const char op = is('(') ? '*' : items[at++].kind;
            const Value b = prefixed();
            if (!a.ok || !b.ok) {
                a = {false, 0};
            } else if (op == '*') {
                a.v = a.v * b.v;
            } else if (b.v == 0) {
                a = {false, 0};
            } else if (op == '/') {
                a.v = a.v / b.v;
            } else {
                // fmod takes the sign of the dividend, so a remainder whose sign differs from the
                // divisor's is moved by one divisor: 7 % -3 gives 1, then 1 - 3 = -2. A zero takes
                // the divisor's sign, which matters for the comparison by bits.
                double r = std::fmod(a.v, b.v);
                if (r == 0) {
                    r = std::copysign(0.0, b.v);
                } else if ((r < 0) != (b.v < 0)) {
                    r += b.v;
                }
                a.v = r;
            }
        }
        return a;
    }
    // A prefix calls this method again, so prefixes stack and each one covers the power behind it:
    // -5^2 is -(5^2) = -25, and "--1" is 1.
    Value prefixed() {
        if (is('-')) {
            ++at;
            const Value x = prefixed();
            return {x.ok, -x.v};
        }
        if (is('+')) {
            ++at;
            return prefixed();
        }
        if (is('L')) {
            ++at;
            const Value x = prefixed();
            if (!x.ok || x.v <= 0) return {false, 0};
            return {true, std::log(x.v)};
        }
        if (is('R')) {
            ++at;
            const Value x = prefixed();
            if (!x.ok || x.v < 0) return {false, 0};
            return power(x, {true, 0.5});
        }
        const Value base = factorials();
        if (!is('^')) return base;
        ++at;
        // Reading the exponent as a prefixed operand allows a sign in it, as in 10^-3, and groups
        // powers from the right: 2^3^2 is 2^9 = 512.
        return power(base, prefixed());
    }
    Value factorials() {
        Value a = atom();
        while (is('!')) {
            ++at;
            // 170 is the last whole number whose factorial fits a double. Repeated signs apply in
            // turn: "3!!" is 6! = 720.
            if (!a.ok || !std::isfinite(a.v) || a.v != std::floor(a.v) || a.v < 0 || a.v > 170) {
                a = {false, 0};
            } else {
                a.v = factorial(int(a.v));
            }
        }
        // After a complete operand these items have no meaning, as in "(2)3". A "(" is not among
        // them, since product() multiplies by it.
        if (is('n')) none("two numbers side by side");
        if (is('R')) none("a number before a root: a degree or a factor");
        if (is('L')) none("ln after an operand");
        return a;
    }
    Value atom() {
        // Running out of items here, or inside an open group below, means unfinished rather than
        // unreadable.
        if (at >= items.size()) throw NoReading{true, "ends without an operand"};
        if (is('n')) return {true, items[at++].number};
        if (!is('(')) none("an operator without its operand");
        ++at;
        const Value v = sum();
        if (at >= items.size()) throw NoReading{true, "an unclosed parenthesis"};
        if (!is(')')) none("no closing parenthesis");
        ++at;
        return v;
    }

    std::vector<Item> items;
    std::size_t at = 0;
};

// The items of a text; throws NoReading for what no one writes in arithmetic.
inline std::vector<Item> items_of(const std::u32string& s) {
    std::vector<Item> out;
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n) {
        const char32_t c = s[i];
        double num = 0, den = 0;
        if (blank(c)) {
            ++i;
        } else if (digit(c) || c == '.' || c == ',') {
            std::string text;
            std::size_t j = i;
            while (j < n && digit(s[j])) text += char(s[j++]);
            // Joins "12 345 678" into one number. The first group has one to three digits and each
            // later one exactly three, so "1234 567" and "1 0000" are not joined and are rejected
            // below as digits apart.
            if (!text.empty() && text.size() <= 3) {
                while (j + 3 < n && thin_blank(s[j]) && digit(s[j + 1]) && digit(s[j + 2]) &&
                       digit(s[j + 3]) && (j + 4 == n || !digit(s[j + 4]))) {
                    text += std::string{char(s[j + 1]), char(s[j + 2]), char(s[j + 3])};
                    j += 4;
                }
            }
            int separators = 0;
            std::size_t digits_before = text.size();
            while (j < n && (digit(s[j]) || s[j] == '.' || s[j] == ',')) {
                if (s[j] == ',' || s[j] == '.') {
                    if (++separators > 1) none("two decimal separators");
                    std::size_t after = 0;
                    while (j + 1 + after < n && digit(s[j + 1 + after])) ++after;
                    // "12,500" could be 12.5 or 12500, so it is rejected. "0,500" and "12 345,678"
                    // can only hold a decimal comma: one starts with 0, the other has its
                    // thousands grouped already.
                    if (s[j] == ',' && after == 3 && digits_before >= 1 && digits_before <= 3 &&
                        text[0] != '0' && text.find('.') == std::string::npos)
                        none("a comma that may group thousands");
                    text += '.';
                } else {
                    text += char(s[j]);
                }
                ++j;
            }
            if (text.find_first_of("0123456789") == std::string::npos) none("no digit");
            if (j + 1 < n && (s[j] == 'e' || s[j] == 'E')) {
                std::size_t k = j + 1;
                std::string exponent = "e";
                if (s[k] == '+' || s[k] == '-') exponent += char(s[k++]);
                // The "e" is taken only with a digit behind it. In "2e" it stays in the text and
                // is then rejected as a name.
                if (k < n && digit(s[k])) {
                    while (k < n && digit(s[k])) exponent += char(s[k++]);
                    text += exponent;
                    j = k;
                }
            }
            double value = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
            if (error == std::errc::result_out_of_range) {
                // from_chars leaves the value untouched when it is out of range, so the sign of
                // the exponent decides between too small and too large.
                value = text.find("e-") != std::string::npos ? 0.0 : HUGE_VAL;
            } else if (error != std::errc() || end != text.data() + text.size()) {
                none("no number: " + text);
            }
            std::size_t k = j;
            bool line = false;
            // Looks past the blanks without consuming them. Digits beyond them are an error, while
            // a fraction on the same line makes a mixed number: "1 ¾" is 1.75.
            for (; k < n && blank(s[k]); ++k) line = line || breaks_line(s[k]);
            if (k > j && k < n && (digit(s[k]) || s[k] == '.' || s[k] == ',')) none("digits apart");
            if (k < n && !line && fraction(s[k], num, den)) {
                value = value + num / den;
                j = k + 1;
            }
            out.push_back({'n', value});
            i = j;
        } else if (fraction(c, num, den)) {
            out.push_back({'n', num / den});
            ++i;
        } else if (small_digit(c) >= 0 || c == 0x207B || c == 0x207A) {
            // A superscript becomes a power written out: the items of 10⁻² are 10, "^", "-" and 2,
            // so Reader needs no rule of its own for it.
            out.push_back({'^'});
            std::size_t j = i;
            if (c == 0x207B || c == 0x207A) out.push_back({c == 0x207B ? '-' : '+'}), ++j;
            double e = 0;
            bool any = false;
            for (; j < n && small_digit(s[j]) >= 0; ++j, any = true) e = e * 10 + small_digit(s[j]);
            if (!any) none("a superscript sign alone");
            out.push_back({'n', e});
            std::size_t k = j;
            while (k < n && blank(s[k])) ++k;
            // "!" and "^" bind to the exponent in Reader, so "3²!" would silently turn into
            // 3^(2!). Such texts are rejected instead.
            if (k < n &&
                (s[k] == '!' || s[k] == '^' || small_digit(s[k]) >= 0 || s[k] == 0x207B || s[k] == 0x207A))
                none("a power after a superscript");
            i = j;
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            std::string word;
            // A run of letters is one name, so "lnpi" is rejected whole rather than read as ln
            // followed by something.
            while (i < n && ((s[i] >= 'a' && s[i] <= 'z') || (s[i] >= 'A' && s[i] <= 'Z')))
                word += char(s[i++]);
            if (word == "ln" || word == "l") {
                out.push_back({'L'});
            } else if (word == "sqrt" || word == "s") {
                out.push_back({'R'});
            } else {
                none("the name " + word);
            }
        } else {
            char kind = 0;
            if (c == '*' && i + 1 < n && s[i + 1] == '*') none("**");
            if (c == '+') kind = '+';
            // Look-alike characters are reduced to one ASCII kind here, the only form Reader
            // knows.
            if (c == '-' || c == 0x2212 || c == 0x2013 || c == 0x2010 || c == 0x2011) kind = '-';
            if (c == '*' || c == 0xD7 || c == 0xB7 || c == 0x22C5 || c == 0x2217) kind = '*';
            if (c == '/' || c == 0xF7 || c == 0x2215) kind = '/';
            if (c == '%' || c == '^' || c == '!' || c == '(' || c == ')') kind = char(c);
            if (c == 0x221A) kind = 'R';
            if (!kind) none("a character of no arithmetic");
            out.push_back({kind});
            ++i;
        }
    }
    return out;
}

}  // namespace detail

// What `text` means in ordinary arithmetic: its value, a failure of arithmetic (a division by
// zero), unfinished (it ends before an operand or a ")"), or no reading.
inline Reading read(std::u32string text) {
    std::size_t end = text.size();
    while (end > 0 && detail::blank(text[end - 1])) --end;
    // Drops one closing "=" and any blanks behind it. Another one left in the text, as in "1=2" or
    // "2==", has no reading.
    if (end > 0 && text[end - 1] == '=') text.erase(end - 1);
    if (text.find(U'=') != std::u32string::npos) return {Reading::no_reading, 0, "an = inside"};
    try {
        std::vector<detail::Item> items = detail::items_of(text);
        if (items.empty()) return {Reading::unfinished, 0, "nothing"};
        const detail::Value v = detail::Reader(std::move(items)).all();
        // Also catches sums and products that overflowed on the way, such as 1e308*10.
        if (!v.ok || !std::isfinite(v.v)) return {Reading::fails, 0, "fails"};
        return {Reading::valued, v.v, "a value"};
    } catch (const detail::NoReading& stop) {
        return {stop.unfinished ? Reading::unfinished : Reading::no_reading, 0, stop.what};
    }
}

}  // namespace reader
