/*
 * Pairs random texts with the values they must have, so that a reader of such texts can be checked
 * against results that never depended on parsing. Generator draws a tree, prints it and hands out
 * the text together with final_value of the same tree. value_of works upwards from the leaves, and
 * a failed operation travels to the root as an empty Value. Printing works downwards: each operand
 * is told how tightly it must bind and what follows it, and puts itself in parentheses when it
 * would be read differently. The random engine is the only state that changes, so the texts depend
 * on the seed and on the order of the draws.
 */
#pragma once

// Random arithmetic as people paste it, made from expression trees. A tree computes its own value
// with this calculator's operations, written here with the standard library alone; the text is one
// of the many ways of writing that tree (look-alike operators, number writings of other countries
// and scripts, spaces, line breaks, parentheses only where the reading needs them or for show).

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace trees {

// A value, or none when an operation fails.
using Value = std::optional<double>;

// The nearest double to a decimal numeral ("12.5", "2.5e2", "12345").
inline double nearest(const std::string& numeral) {
    // from_chars ignores the locale and rounds correctly. Its error result is not looked at: a
    // numeral it cannot read or that is out of range leaves 0, so callers must pass plain ASCII
    // digits with a point and without group separators.
    double value = 0;
    std::from_chars(numeral.data(), numeral.data() + numeral.size(), value);
    return value;
}

inline Value divided(double a, double b) {
    // The comparison holds for -0 as well. A quotient too large for a double is not a failure here
    // but goes on as infinity.
    if (b == 0) return std::nullopt;
    return a / b;
}

// Floored: the remainder takes the divisor's sign.
inline Value remainder(double a, double b) {
    // fmod gives a remainder with the sign of a, which is moved by one divisor if b's sign
    // differs. For -7 and 3 it is -1, and -1 + 3 = 2; for 7 and -3 it is 1, and 1 - 3 = -2.
    if (b == 0) return std::nullopt;
    double r = std::fmod(a, b);
    // Zero is handled apart because its sign would otherwise trigger the correction below: 6 and
    // -3 would give 0 - 3 = -3 instead of -0.
    if (r == 0) return std::copysign(0.0, b);
    if (std::signbit(r) != std::signbit(b)) r += b;
    return r;
}

// Infinite or NaN operands get whatever std::pow makes of them. With finite operands a result that
// is not finite is a failure: the root of a negative number, 0 to a negative power, or an overflow
// such as 10 ^ 400.
inline Value power(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return std::pow(a, b);
    const double r = std::pow(a, b);
    if (std::isnan(r) || std::isinf(r)) return std::nullopt;
    return r;
}

// The root of degree 2, as a power.
inline Value square_root(double x) {
    // -0 is not below zero and passes, and as a power it gives +0, where std::sqrt would give -0.
    // That is one reason not to swap the two.
    if (x < 0) return std::nullopt;
    return power(x, 1 / 2.0);
}

inline Value logarithm(double x) {
    // Zero fails as well, so no minus infinity comes from here.
    if (x <= 0) return std::nullopt;
    return std::log(x);
}

// n! for n = 0..170: the exact integer's digits, then the nearest double.
inline double exact_factorial(int n) {
    // Built on the first call and kept. Each pass multiplies the running integer by k and rounds
    // only a copy of it to a double, so rounding errors do not add up from one entry to the next.
    static const std::vector<double> table = [] {
        std::vector<double> out;
        std::vector<std::uint32_t> limbs{1};  // base 10^9, the lowest first
        for (int k = 0; k <= 170; ++k) {
            std::uint64_t carry = 0;
            for (std::uint32_t& limb : limbs) {
                // 0 and 1 both multiply by 1, which makes the first two entries 1. A limb is below
                // 10^9 and k at most 170, so the product fits easily in 64 bits and the carry
                // stays below 170; one new limb is enough for it.
                const std::uint64_t product = std::uint64_t(limb) * std::uint64_t(k < 2 ? 1 : k) + carry;
                limb = std::uint32_t(product % 1000000000u);
                carry = product / 1000000000u;
            }
            if (carry) limbs.push_back(std::uint32_t(carry));
            std::string digits = std::to_string(limbs.back());
            for (auto limb = limbs.rbegin() + 1; limb != limbs.rend(); ++limb) {
                const std::string part = std::to_string(*limb);
                // Lower limbs need their leading zeros back. 23! is held as 25852, 16738884 and
                // 976640000, and the middle one must be written 016738884 to give
                // 25852016738884976640000.
                digits += std::string(9 - part.size(), '0') + part;
            }
            out.push_back(nearest(digits));
        }
        return out;
    }();
    // There is no range check here; n has to be within 0..170, which factorial makes sure of.
    return table[n];
}

inline Value factorial(double n) {
    // The tests run before the conversion to int, so a huge value cannot overflow it. 2.5 fails as
    // it is not whole, -0 counts as 0, and 170 is the limit because 171! is past the largest
    // double.
    if (!std::isfinite(n) || n != std::floor(n) || n < 0 || n > 170) return std::nullopt;
    return exact_factorial(int(n));
}

// A node owns its operands. A literal has none, the signs, factorial, logarithm, root and group
// have left only, and the other kinds need both; value_of and print follow these pointers without
// checking them.
struct Node {
    enum class Kind {
        literal,  // a number, a constant or a vulgar fraction
        sum,
        difference,
        product,
        implicit_product,  // written without a sign: 2(3), 2π
        quotient,
        remainder,
        power,
        negation,
        plus_sign,
        factorial,
        logarithm,
        root,
        group,  // parentheses written for show
    };
    Kind kind = Kind::literal;
    double literal = 0;                 // a literal's value
    std::string written;                // a literal's text
    // -1 means that the literal cannot be a superscript. Only Generator::integer sets it, so a
    // small number written in another way, such as "2.0", keeps -1.
    int small_integer = -1;             // a literal integer 0..12, which an exponent may write in superscript
    std::unique_ptr<Node> left, right;  // a single operand is the left one
};
using Tree = std::unique_ptr<Node>;

// The left operand comes first and its failure ends the evaluation, whatever the right one holds.
// The first switch finishes the kinds with one operand; the others leave it through default.
inline Value value_of(const Node& node) {
    using Kind = Node::Kind;
    if (node.kind == Kind::literal) return node.literal;
    const Value a = value_of(*node.left);
    if (!a) return std::nullopt;
    switch (node.kind) {
        case Kind::negation:
            return -*a;
        case Kind::plus_sign:
        case Kind::group:
            return a;
        case Kind::factorial:
            return factorial(*a);
        case Kind::logarithm:
            return logarithm(*a);
        case Kind::root:
            return square_root(*a);
        default:
            break;
    }
    // Only kinds with two operands get here, so right is set.
    const Value b = value_of(*node.right);
    if (!b) return std::nullopt;
    switch (node.kind) {
        case Kind::sum:
            return *a + *b;
        case Kind::difference:
            return *a - *b;
        case Kind::product:
        case Kind::implicit_product:
            return *a * *b;
        case Kind::quotient:
            return divided(*a, *b);
        case Kind::remainder:
            return remainder(*a, *b);
        // Power is the one kind left for this default. A new kind of node would be computed as a
        // power too unless it gets a case of its own.
        default:
            return power(*a, *b);
    }
}

// A text's value: none when it fails, and none when infinite or not a number, as no display shows
// those.
inline Value final_value(const Node& tree) {
    // Only the end result has to be finite. An infinity on the way may still lead to a number:
    // 170! × 170! overflows, but 1 divided by it is 0 and counts.
    const Value value = value_of(tree);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

struct Text {
    std::string text;  // UTF-8
    Value value;
};

// Nearly every choice draws from one engine, so adding, dropping or moving a draw changes the
// texts that follow for the same seed.
class Generator {
  public:
    explicit Generator(std::uint32_t seed) : random_(seed) {}

    // A text of at most four nested parentheses, with its tree's value.
    Text next() {
        // A text nested too deeply is thrown away with its tree, and a new tree is drawn. The
        // depth is counted on the text because print adds parentheses that the tree does not show.
        for (;;) {
            const Tree tree = expression(0);
            std::string text = print(*tree, sum_level, Tail::free);
            if (nesting(text) > 4) continue;
            // The equals signs around the text do not change its value. One text in ten gets a
            // leading sign and one in four a trailing one, a third of those after a space.
            if (one_in(10)) text = "=" + text;
            if (one_in(4)) text += one_in(3) ? " =" : "=";
            return {text, final_value(*tree)};
        }
    }

  private:
    // The reading's levels, from the loosest: a + b, a × b, -a, a ^ b, a!, and a number, a
    // constant, a group or a function.
    enum Level { sum_level, product_level, signed_level, power_level, postfix_level, primary_level };
    // What comes right after a printed operand: nothing, a closing parenthesis or an operator
    // (free); the second operand of an implicit product; or "!", "^" or a superscript.
    enum class Tail { free, implicit, postfix };

    std::mt19937 random_;

    // Gives 0..n-1, so n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    bool one_in(int n) { return below(n) == 0; }
    template <std::size_t n>
    const char* pick(const char* const (&list)[n]) {
        // An entry that a list repeats is picked more often: with "+", "+" and the fullwidth plus,
        // the plain sign comes up two times in three.
        return list[below(int(n))];
    }

    // Covers code points up to U+FFFF, as there is no four-byte form. U+0660 splits into 0x19 and
    // 0x20 and becomes the bytes D9 A0. The largest one asked for here is the fullwidth 9, U+FF19.
    static std::string utf8(char32_t c) {
        std::string out;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        return out;
    }

    static bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool ascii_digit(char c) { return c >= '0' && c <= '9'; }
    static bool starts_with(const std::string& text, const std::string& prefix) {
        // A text shorter than the prefix compares as different, so no length check is needed.
        return text.compare(0, prefix.size(), prefix) == 0;
    }
    static bool opens(const std::string& text) {
        return starts_with(text, "(") || starts_with(text, "\uFF08");
    }

    static int nesting(const std::string& text) {
        int depth = 0, deepest = 0;
        for (std::size_t at = 0; at < text.size(); ++at) {
            // Plain and fullwidth parentheses count alike. The fullwidth ones are compared as
            // three bytes, and as the first of these cannot occur inside another UTF-8 character,
            // looking at every byte position finds no false match.
            if (text[at] == '(' || text.compare(at, 3, "\uFF08") == 0) deepest = std::max(deepest, ++depth);
            if (text[at] == ')' || text.compare(at, 3, "\uFF09") == 0) --depth;
        }
        return deepest;
    }

    // Numbers.

    static Tree literal(double value, std::string written) {
        // small_integer keeps its -1; integer() sets it afterwards where it applies.
        Tree node = std::make_unique<Node>();
        node->literal = value;
        node->written = std::move(written);
        return node;
    }

    std::string digits(int count) {
        std::string out;
        // Leading and trailing zeros are allowed, so "050" may come out; callers use these digits
        // after a decimal point.
        for (int i = 0; i < count; ++i) out += char('0' + below(10));
        return out;
    }

    // "1234567" as "1<sep>234<sep>567".
    static std::string grouped(const std::string& whole, const std::string& separator) {
        std::string out;
        for (std::size_t at = 0; at < whole.size(); ++at) {
            // A separator goes where the digits left are a multiple of three: in "12345" before
            // the third digit, giving 12,345. The test for at > 0 keeps "123456" from starting
            // with one.
            if (at > 0 && (whole.size() - at) % 3 == 0) out += separator;
            out += whole[at];
        }
        return out;
    }

    // A whole number of 4 to 7 digits, which groups of three can be written in.
    std::string thousands() { return std::to_string(1000 + below(9999000)); }

    // The integer n in one of its writings: plain mostly, or in another script's digits, or hex or
    // binary.
    Tree integer(int n) {
        std::string written = std::to_string(n);
        // Seven of the ten draws keep the decimal writing.
        const int writing = below(10);
        if (writing == 0) {
            const char32_t zeros[] = {0xFF10, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0E50};
            const char32_t zero = zeros[below(6)];
            std::string other;
            // The ten digits of each of these scripts follow one another in Unicode, so adding the
            // digit's value to the script's zero gives the right character.
            for (char c : written) other += utf8(zero + char32_t(c - '0'));
            written = other;
        } else if (writing == 1) {
            const char* const hex = one_in(2) ? "0123456789abcdef" : "0123456789ABCDEF";
            std::string out;
            // Digits are taken from the lowest up and put in front. The test for an empty text
            // lets 0 through once, so that it becomes "0x0" and not a bare "0x".
            for (int rest = n; rest > 0 || out.empty(); rest /= 16) out.insert(out.begin(), hex[rest % 16]);
            written = "0x" + out;
        } else if (writing == 2) {
            std::string out;
            for (int rest = n; rest > 0 || out.empty(); rest /= 2)
                out.insert(out.begin(), char('0' + rest % 2));
            written = "0b" + out;
        }
        Tree node = literal(nearest(std::to_string(n)), written);
        // This depends on the value and not on the writing, so a 2 written as 0x2 can still appear
        // as a superscript ².
        if (n <= 12) node->small_integer = n;
        return node;
    }

    Tree number() {
        // The 17 draws weigh the writings: small whole numbers take four of them, vulgar fractions
        // two (15 and 16, through default), the rest one each.
        switch (below(17)) {
            case 0:
            case 1:
            case 2:
            case 3:
                return integer(below(21));
            case 4:
                return integer(below(1000));
            case 5: {  // 12.25
                const std::string numeral = std::to_string(below(100)) + "." + digits(1 + below(3));
                return literal(nearest(numeral), numeral);
            }
            case 6: {  // .5
                const std::string fraction = digits(1 + below(3));
                return literal(nearest("0." + fraction), "." + fraction);
            }
            case 7: {  // 2.5E2, 1e3
                std::string mantissa = std::to_string(1 + below(9));
                if (one_in(2)) mantissa += "." + digits(1 + below(2));
                const std::string exponent = std::to_string(below(4));
                return literal(nearest(mantissa + "e" + exponent),
                               mantissa + (one_in(2) ? "e" : "E") + exponent);
            }
            case 8: {  // 1,5: a lone comma before other than three digits
                // Three digits are left out because "1,500" could be read as a grouped whole
                // number.
                const int counts[] = {1, 2, 4};
                const std::string whole = std::to_string(below(100)), fraction = digits(counts[below(3)]);
                return literal(nearest(whole + "." + fraction), whole + "," + fraction);
            }
            case 9: {  // 1,234.5 and 1.234,5: the last separator is the decimal point
                const std::string whole = thousands(), fraction = digits(1 + below(3));
                const bool point = one_in(2);
                // The value is taken from the plain numeral with a point, while the text swaps
                // both separators together, so they always differ from each other.
                return literal(nearest(whole + "." + fraction),
                               grouped(whole, point ? "," : ".") + (point ? "." : ",") + fraction);
            }
            case 10: {  // 1'234'567, 12 345: groups of three
                const char* const separators[] = {"'", " ", "\u2009", "\u00A0", "\u202F"};
                const std::string whole = thousands();
                std::string fraction = one_in(3) ? digits(1 + below(2)) : "";
                std::string written = grouped(whole, pick(separators));
                if (!fraction.empty()) written += "." + fraction;
                // The numeral for the value is put together without the separators; the fraction,
                // present one time in three, is added to both.
                return literal(nearest(fraction.empty() ? whole : whole + "." + fraction), written);
            }
            case 11: {  // decimal digits of another script, or fullwidth
                const char32_t zeros[] = {0xFF10, 0x0660, 0x06F0, 0x0966, 0x09E6, 0x0E50};
                const char32_t zero = zeros[below(6)];
                const std::string numeral = std::to_string(below(1000));
                std::string written;
                for (char c : numeral) written += utf8(zero + char32_t(c - '0'));
                return literal(nearest(numeral), written);
            }
            case 12: {  // 1_000_000
                const std::string whole = thousands();
                return literal(nearest(whole), grouped(whole, "_"));
            }
            case 13: {  // hex: now and then past what a double holds exactly
                // One draw in eight covers the whole 64-bit range. Above 2^53 not every integer is
                // a double, so the value goes through the exact decimal digits and is rounded
                // once, to the nearest.
                const std::uint64_t n = one_in(8) ? std::uniform_int_distribution<std::uint64_t>()(random_)
                                                  : std::uint64_t(below(65536));
                const char* const hex = one_in(2) ? "0123456789abcdef" : "0123456789ABCDEF";
                std::string out;
                for (std::uint64_t rest = n; rest > 0 || out.empty(); rest /= 16)
                    out.insert(out.begin(), hex[rest % 16]);
                return literal(nearest(std::to_string(n)), "0x" + out);
            }
            case 14: {  // binary
                const int n = below(4096);
                std::string out;
                for (int rest = n; rest > 0 || out.empty(); rest /= 2)
                    out.insert(out.begin(), char('0' + rest % 2));
                return literal(nearest(std::to_string(n)), "0b" + out);
            }
            default: {  // ¾ = (3 ÷ 4), 1¾ = (1 + 3 ÷ 4)
                struct Fraction {
                    const char* glyph;
                    int over, under;
                };
                static const Fraction fractions[] = {
                    {"\u00BD", 1, 2}, {"\u2153", 1, 3}, {"\u2154", 2, 3}, {"\u00BC", 1, 4}, {"\u00BE", 3, 4},
                    {"\u2155", 1, 5}, {"\u2156", 2, 5}, {"\u2157", 3, 5}, {"\u2158", 4, 5}, {"\u2159", 1, 6},
                    {"\u215A", 5, 6}, {"\u2150", 1, 7}, {"\u215B", 1, 8}, {"\u215C", 3, 8}, {"\u215D", 5, 8},
                    {"\u215E", 7, 8}, {"\u2151", 1, 9}, {"\u2152", 1, 10}};
                // The count is taken from the table itself, so a fraction can be added there
                // without a change here.
                const Fraction& f = fractions[below(int(sizeof fractions / sizeof *fractions))];
                const double part = double(f.over) / double(f.under);
                if (one_in(2)) return literal(part, f.glyph);
                const int whole = 1 + below(20);
                // The part is rounded first and the sum again, as in the reading 1 + 3 ÷ 4;
                // rounding the exact mixed number once could differ in the last bit.
                return literal(double(whole) + part, std::to_string(whole) + f.glyph);
            }
        }
    }

    Tree leaf() {
        // Five leaves in six are numbers. Of the others a third are e and the rest π, mostly as
        // the Greek letter.
        if (!one_in(6)) return number();
        const char* const pi[] = {"\u03C0", "\u03C0", "pi"};
        return one_in(3) ? literal(2.718281828459045, "e") : literal(3.141592653589793, pick(pi));
    }

    // Trees.

    Tree node(Node::Kind kind, Tree left, Tree right = nullptr) {
        Tree out = std::make_unique<Node>();
        out->kind = kind;
        out->left = std::move(left);
        out->right = std::move(right);
        return out;
    }

    // A small exponent, written in superscript now and then.
    Tree exponent(int depth) {
        // Half of the exponents are 0 to 4, and the signed ones stay within 1 to 3, which keeps
        // many powers within a double's range. The free ones skip a level of depth: below a power
        // at the root they start at depth 3 and can hold one more operation at most.
        const int choice = below(8);
        if (choice < 4) return integer(below(5));
        if (choice == 4)
            return node(one_in(4) ? Node::Kind::plus_sign : Node::Kind::negation, integer(1 + below(3)));
        if (choice == 5) return literal(0.5, one_in(2) ? "0.5" : ".5");
        return expression(depth + 2);
    }

    Tree expression(int depth) {
        using Kind = Node::Kind;
        // Depth 4 always ends in a leaf, which bounds the tree's size. Above that a leaf comes one
        // time in ten at the root, so that most texts have an operation, and one in three further
        // down.
        if (depth >= 4 || one_in(depth == 0 ? 10 : 3)) return leaf();
        const int next = depth + 1;
        switch (below(21)) {
            case 0:
            case 1:
            case 2:
                // C++ does not fix which of the two operands is drawn first, so the same seed may
                // give other trees with another compiler.
                return node(one_in(2) ? Kind::sum : Kind::difference, expression(next), expression(next));
            case 3:
            case 4:
                return node(Kind::product, expression(next), expression(next));
            case 5:
                return node(Kind::quotient, expression(next), expression(next));
            case 6:
                return node(Kind::remainder, expression(next), expression(next));
            case 7:
            case 8:
                return node(Kind::implicit_product, expression(next), expression(next));
            case 9:
            case 10:
                return node(one_in(6) ? Kind::plus_sign : Kind::negation, expression(next));
            case 11:
            case 12:
            case 13:
                return node(Kind::power, expression(next), exponent(next));
            case 14:
            case 15:
                // Three out of four factorials are of 0 to 20, which have a value; a free operand
                // is often negative, fractional or too large and tests the failure.
                return node(Kind::factorial, one_in(4) ? expression(next) : integer(below(21)));
            case 16:
            case 17:
                return node(Kind::logarithm, expression(next));
            case 18:
            case 19:
                return node(Kind::root, expression(next));
            default:
                return node(Kind::group, expression(next));
        }
    }

    // Printing.

    static Level level_of(const Node& node) {
        // Literals, functions and groups fall to the default and need no parentheses as operands.
        // That includes mixed numbers such as 1¾, which count as one number though their value is
        // a sum.
        switch (node.kind) {
            case Node::Kind::sum:
            case Node::Kind::difference:
                return sum_level;
            case Node::Kind::product:
            case Node::Kind::implicit_product:
            case Node::Kind::quotient:
            case Node::Kind::remainder:
                return product_level;
            case Node::Kind::negation:
            case Node::Kind::plus_sign:
                return signed_level;
            case Node::Kind::power:
                return power_level;
            case Node::Kind::factorial:
                return postfix_level;
            default:
                return primary_level;
        }
    }

    std::string space() { return one_in(4) ? " " : ""; }
    // White space after an operator or an opening parenthesis, where a line may break.
    std::string blank() {
        // Half of the draws give nothing and a quarter give a line break.
        const char* const blanks[] = {"", "", "", "", " ", " ", "\n", " \n"};
        return pick(blanks);
    }
    // `inside` in parentheses, now and then fullwidth ones.
    std::string enclosed(const std::string& inside) {
        // One draw decides both ends, so a fullwidth parenthesis is closed by a fullwidth one.
        const bool wide = one_in(12);
        return (wide ? "\uFF08" : "(") + blank() + inside + space() + (wide ? "\uFF09" : ")");
    }
    // Inside parentheses nothing outside matters, so the node starts afresh at the loosest level
    // with a free end.
    std::string parenthesized(const Node& node) { return enclosed(print(node, sum_level, Tail::free)); }

    // The caller must have checked superscript_integer: with small_integer at -1 the minus sign
    // would index outside the table. A negated 12 becomes ⁻¹².
    static std::string superscript(const Node& exponent) {
        const char* const digits[] = {"\u2070", "\u00B9", "\u00B2", "\u00B3", "\u2074",
                                      "\u2075", "\u2076", "\u2077", "\u2078", "\u2079"};
        std::string out;
        const Node* number = &exponent;
        if (exponent.kind == Node::Kind::negation) out = "\u207B", number = exponent.left.get();
        if (exponent.kind == Node::Kind::plus_sign) out = "\u207A", number = exponent.left.get();
        for (char c : std::to_string(number->small_integer)) out += digits[c - '0'];
        return out;
    }

    // One sign at most is looked through; an exponent with two signs, or a signed number of
    // another kind, is left to the caret.
    static bool superscript_integer(const Node& exponent) {
        const Node* number = &exponent;
        if (exponent.kind == Node::Kind::negation || exponent.kind == Node::Kind::plus_sign)
            number = exponent.left.get();
        return number->kind == Node::Kind::literal && number->small_integer >= 0;
    }

    // `node` written so that it reads as one operand of `level`, followed by what `tail` says.
    std::string print(const Node& node, Level level, Tail tail) {
        using Kind = Node::Kind;
        // A node that binds more loosely than its place demands is enclosed: the sum in (1 + 2) ×
        // 3 is at sum_level where product_level is asked for.
        if (level_of(node) < level) return parenthesized(node);
        switch (node.kind) {
            case Kind::literal:
                return node.written;
            case Kind::group:
                return parenthesized(*node.left);
            case Kind::sum:
            case Kind::difference: {
                const char* const pluses[] = {"+", "+", "\uFF0B"};
                const char* const minuses[] = {"-", "-", "\u2212", "\u2013", "\u2010", "\uFF0D"};
                const std::string left = print(*node.left, sum_level, Tail::free);
                const std::string sign = node.kind == Kind::sum ? pick(pluses) : pick(minuses);
                // The right operand must bind tighter than a sum, so a - (b - c) keeps its
                // parentheses, while (a - b) - c is written without them. The left operand has the
                // sign after it and is free; the right one ends where the whole node ends and so
                // gets the node's own tail.
                return left + space() + sign + blank() + print(*node.right, product_level, tail);
            }
            case Kind::product:
            case Kind::quotient:
            case Kind::remainder: {
                const std::string left = print(*node.left, product_level, Tail::free);
                // One level above a product, so a ÷ (b × c) keeps its parentheses, while a sign
                // may follow the operator directly, as in 2 × -3.
                const std::string right = print(*node.right, signed_level, tail);
                // "mod" is a word and has white space on both sides whatever is drawn, so that it
                // does not run into a constant or a function name.
                if (node.kind == Kind::remainder)
                    return one_in(2) ? left + space() + "%" + blank() + right
                                     : left + " mod" + (one_in(3) ? "\n" : " ") + right;
                if (node.kind == Kind::quotient) {
                    const char* const signs[] = {"\u00F7", "/", "/", "\u2215", "\uFF0F"};
                    return left + space() + pick(signs) + blank() + right;
                }
                // "x" only between two numbers, and never right after a 0 ("0x" begins hex).
                if (ascii_digit(left.back()) && ascii_digit(right.front()) && one_in(3)) {
                    // After a 0 the space is certain, as in "10 x 5"; after another digit it comes
                    // half of the time. With a space before the x there is one after it too.
                    const std::string before = left.back() == '0' || one_in(2) ? " " : "";
                    return left + before + (one_in(2) ? "x" : "X") + (before.empty() ? space() : " ") + right;
                }
                const char* const signs[] = {"\u00D7", "*", "*", "\u00B7", "\u22C5", "\u2217", "\uFF0A"};
                return left + space() + pick(signs) + blank() + right;
            }
            case Kind::implicit_product: {
                // Written without a sign only before a parenthesis, a function or a constant, and
                // never gluing letters into another word ("2e" is a number's start, whatever the
                // digits' script: "١٣e" too).
                const std::string left = print(*node.left, product_level, Tail::implicit);
                // Printed first to see how it begins. If it does not fit, it is printed again
                // inside parentheses, with new draws, so its signs and spaces may differ from this
                // first text.
                std::string right = print(*node.right, signed_level, tail);
                const bool fits = opens(right) || starts_with(right, "\u03C0") || starts_with(right, "ln") ||
                                  starts_with(right, "pi") || starts_with(right, "e");
                // e after anything but a plain closing parenthesis is enclosed, so 2 and e give
                // 2(e), while 2 and π may stand as 2π. Two ASCII letters are kept apart in the
                // same way: e and pi give e(pi).
                const bool glued =
                    ascii_letter(right.front()) &&
                    (ascii_letter(left.back()) || (right.front() == 'e' && left.back() != ')'));
                if (!fits || glued) right = parenthesized(*node.right);
                return left + right;
            }
            case Kind::negation:
            case Kind::plus_sign: {
                const char* const minuses[] = {"-", "-", "-", "\u2212", "\u2013", "\u2010", "\uFF0D"};
                const char* const pluses[] = {"+", "\uFF0B"};
                const std::string sign = node.kind == Kind::negation ? pick(minuses) : pick(pluses);
                // The operand may carry a sign itself or be a power, both without parentheses: -2
                // ^ 2 is the negation of 2 ^ 2. A negative base is enclosed by the power's own
                // case, as (-2) ^ 2.
                return sign + space() + print(*node.left, signed_level, tail);
            }
            case Kind::power: {
                // The base must bind tighter than a power, so (2 ^ 3) ^ 2 keeps its parentheses,
                // while 2 ^ 3 ^ 2 is the tree with the power in the exponent. The postfix tail
                // stops a function in the base from taking a bare argument: "ln 2 ^ 3" would mean
                // the logarithm of 8.
                const std::string base = print(*node.left, postfix_level, Tail::postfix);
                if (tail != Tail::postfix && superscript_integer(*node.right) && one_in(2))
                    return base + superscript(*node.right);
                const char* const carets[] = {"^", "^", "^", "**"};
                return base + space() + pick(carets) + space() + print(*node.right, signed_level, tail);
            }
            case Kind::factorial:
                // The operand has to be primary, so the factorial of a factorial is written (3!)!
                // and no two exclamation marks meet.
                return print(*node.left, primary_level, Tail::postfix) + (one_in(10) ? " !" : "!");
            default: {  // ln, √
                const char* const roots[] = {"\u221A", "\u221A", "sqrt"};
                const std::string name = node.kind == Kind::logarithm ? "ln" : pick(roots);
                // Without parentheses the argument would swallow what follows, so this is done
                // only at a free end: before "!" the text has to be ln(2)!, as "ln 2!" is the
                // logarithm of 2!.
                if (tail == Tail::free && one_in(2)) {
                    // A bare argument: a power, which takes its exponent and factorials along.
                    const std::string argument = print(*node.left, power_level, Tail::free);
                    // An argument that begins with a parenthesis cannot stay bare, since that
                    // parenthesis alone would be read as the argument: ln (1+2)^3 has to become
                    // ln((1+2)^3), which the code further down writes.
                    if (!opens(argument)) {
                        // The space is certain where the name would run into the argument, as in
                        // "ln pi", "ln .5" and "sqrt 2"; elsewhere it is drawn, so "ln2" may
                        // occur.
                        const bool apart = ascii_letter(argument.front()) || argument.front() == '.' ||
                                           (name == "sqrt" && ascii_digit(argument.front()));
                        return name + (apart ? " " : space()) + argument;
                    }
                }
                // A parenthesized argument is the whole argument.
                if (node.left->kind == Kind::group)
                    return name + print(*node.left, primary_level, Tail::free);
                return name + parenthesized(*node.left);
            }
        }
    }
};

}  // namespace trees
