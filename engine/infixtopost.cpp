#include "infixtopost.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "mathlib.h"

namespace infixtopost {

namespace {

// ---------------------------------------------------------------------------------------------
// Operators

enum class Op : std::uint8_t { add, sub, mul, div, mod, pow, sqt, fac, ln, left_paren };

struct OperatorInfo {
    std::string_view token;
    int level;     // precedence; "(" is 0, below every operator
    int operands;  // entries taken from the operand stack
};

// Indexed by Op.
constexpr OperatorInfo kOperators[] = {
    {"+", 1, 2}, {"-", 1, 2},   {"*", 2, 2},   {"/", 2, 2},  {"%", 2, 2},
    {"^", 3, 2}, {"sqt", 4, 2}, {"fac", 4, 1}, {"ln", 4, 1}, {"(", 0, 0},
};

constexpr const OperatorInfo& info(Op op) { return kOperators[static_cast<int>(op)]; }

// Lookups derived from the table: the operator of each one-character token, and the operators
// spelled as words.
constexpr std::uint8_t kNotAnOperator = 0xff;
constexpr auto kOneCharacterOperators = [] {
    std::array<std::uint8_t, 256> table{};
    for (auto& code : table) code = kNotAnOperator;
    for (std::size_t i = 0; i < std::size(kOperators); ++i) {
        if (kOperators[i].token.size() == 1)
            table[static_cast<unsigned char>(kOperators[i].token[0])] = static_cast<std::uint8_t>(i);
    }
    return table;
}();
constexpr auto kWordOperators = [] {
    std::array<Op, 3> words{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::size(kOperators); ++i) {
        if (kOperators[i].token.size() > 1) words[n++] = static_cast<Op>(i);
    }
    return words;
}();

// ---------------------------------------------------------------------------------------------
// Tokens

// Space, or one of tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Splits a text at runs of white space without copying; each token views the input.
class Tokens {
  public:
    explicit Tokens(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    bool next(std::string_view& token) {
        while (p_ != end_ && is_space(*p_)) ++p_;
        if (p_ == end_) return false;
        const char* start = p_;
        while (p_ != end_ && !is_space(*p_)) ++p_;
        token = std::string_view(start, static_cast<std::size_t>(p_ - start));
        return true;
    }

  private:
    const char* p_;
    const char* end_;
};

// ---------------------------------------------------------------------------------------------
// Numbers

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII-only case folding: the C library's tolower follows the locale (in tr_TR 'I' is not 'i').
constexpr bool equals_ignoring_case(std::string_view text, std::string_view lower_word) {
    if (text.size() != lower_word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char folded = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (folded != lower_word[i]) return false;
    }
    return true;
}

// Consumes a run of digits in which a single underscore may stand between two digits and
// returns where it stopped; the run holds a digit exactly when it is not empty. An underscore that
// breaks the rule is left unconsumed.
const char* digit_run(const char* p, const char* end, bool& underscores) {
    const char* const start = p;
    while (p != end) {
        if (is_digit(*p)) {
            ++p;
        } else if (*p == '_' && p != start && p + 1 != end && is_digit(p[1])) {  // p[-1] is a digit
            underscores = true;
            ++p;
        } else {
            break;
        }
    }
    return p;
}

enum class Form : std::uint8_t { invalid, numeral, numeral_with_underscores, infinity, nan };

// The number syntax: [sign] (numeral | inf | infinity | nan), where a numeral is digits with at
// most one point and at least one digit, then optionally e|E [sign] digits.
Form classify_number(std::string_view t) {
    const char* p = t.data();
    const char* const end = p + t.size();
    if (p != end && (*p == '+' || *p == '-')) ++p;
    if (p == end) return Form::invalid;
    if (!is_digit(*p) && *p != '.') {
        const std::string_view word(p, static_cast<std::size_t>(end - p));
        if (equals_ignoring_case(word, "inf") || equals_ignoring_case(word, "infinity"))
            return Form::infinity;
        if (equals_ignoring_case(word, "nan")) return Form::nan;
        return Form::invalid;
    }
    bool underscores = false;
    const char* const mantissa = p;
    p = digit_run(p, end, underscores);
    bool digits = p != mantissa;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        p = digit_run(p, end, underscores);
        digits = digits || p != fraction;
    }
    if (!digits) return Form::invalid;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) ++p;
        const char* const exponent = p;
        p = digit_run(p, end, underscores);
        if (p == exponent) return Form::invalid;
    }
    if (p != end) return Form::invalid;
    return underscores ? Form::numeral_with_underscores : Form::numeral;
}

// ---------------------------------------------------------------------------------------------
// Lexer: what one token is. Both passes and the token tests ask it, once per token.

enum class Sort : std::uint8_t { number, operator_token, left_paren, right_paren, other };

struct Lexeme {
    Sort sort;
    Op op = Op::left_paren;     // for operator_token and left_paren
    Form form = Form::invalid;  // for number
};

// Inlined into its callers, where the small result lives in registers (returned through memory it
// costs a store-forwarding stall per token).
[[gnu::always_inline]] inline Lexeme lex(std::string_view token) {
    if (token.size() == 1) {
        const char c = token[0];
        if (c == ')') return {Sort::right_paren};
        const std::uint8_t code = kOneCharacterOperators[static_cast<unsigned char>(c)];
        if (code != kNotAnOperator) {
            const Op op = static_cast<Op>(code);
            return {op == Op::left_paren ? Sort::left_paren : Sort::operator_token, op};
        }
        if (is_digit(c)) return {Sort::number, Op::left_paren, Form::numeral};
        return {Sort::other};
    }
    for (const Op op : kWordOperators) {
        if (token == info(op).token) return {Sort::operator_token, op};
    }
    const Form form = classify_number(token);
    if (form == Form::invalid) return {Sort::other};
    return {Sort::number, Op::left_paren, form};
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

// The value of a numeral without underscores and without a leading '+'.
double parse_numeral(std::string_view t) {
    double value = 0;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched here: a magnitude of 1 or more can only be out of
        // range by overflow, a smaller one only by underflow. Either way the token's sign stays.
        const double magnitude = leading_exponent(t) >= 0 ? std::numeric_limits<double>::infinity() : 0.0;
        return t[0] == '-' ? -magnitude : magnitude;
    }
    return value;
}

// The value of a token of the given valid form.
double value_of_number(std::string_view t, Form form) {
    const bool negative = t[0] == '-';
    if (form == Form::nan) return std::numeric_limits<double>::quiet_NaN();
    if (form == Form::infinity) {
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
    if (t[0] == '+') t.remove_prefix(1);  // from_chars takes no plus sign
    if (form == Form::numeral) return parse_numeral(t);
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

// ---------------------------------------------------------------------------------------------
// Evaluation

constexpr const char* kMissingOperator = "Missing operator between operands";

// An operand-stack entry. Factorials are rare and large, so they live in a side list and the
// entry holds their index; the common entries (a token's text or a double) stay small.
struct Entry {
    struct TextRef {  // views the input: no copy
        const char* data;
        std::size_t size;
    };
    enum class Kind : std::uint8_t { text, number, factorial };

    Entry(std::string_view t, Form f) : kind(Kind::text), form(f), text{t.data(), t.size()} {}
    explicit Entry(double value) : kind(Kind::number), number(value) {}
    explicit Entry(std::size_t factorial_index) : kind(Kind::factorial), factorial(factorial_index) {}

    Kind kind;
    Form form = Form::invalid;  // of a text, found when it was pushed
    union {
        TextRef text;
        double number;
        std::size_t factorial;  // index into the evaluation's factorial list
    };
};

class OperandStack {
  public:
    std::size_t size() const { return entries_.size(); }

    // Entries are built in place: a copied temporary costs a store-forwarding stall per token.
    void push_text(std::string_view text, Form form) { entries_.emplace_back(text, form); }
    void push_number(double value) { entries_.emplace_back(value); }
    void push_factorial(const mathlib::Factorial& factorial) {
        factorials_.push_back(factorial);
        entries_.emplace_back(factorials_.size() - 1);
    }

    // Pops the top entry and converts it to a double; throws for a too-large factorial.
    // Fields are read one by one: copying the entry just pushed as a whole would stall on
    // store forwarding.
    double pop() {
        const Entry& e = entries_.back();
        double value = 0;
        switch (e.kind) {
            case Entry::Kind::text:
                value = value_of_number(std::string_view(e.text.data, e.text.size), e.form);
                break;
            case Entry::Kind::number:
                value = e.number;
                break;
            case Entry::Kind::factorial:
                value = factorials_[e.factorial].to_double();
                break;
        }
        entries_.pop_back();
        return value;
    }

  private:
    std::vector<Entry> entries_;
    std::vector<mathlib::Factorial> factorials_;
};

// The integer of an integral double for fac; magnitudes beyond int64 are clamped, keeping the sign,
// which is all fac decides by beyond 170. -0 becomes 0.
std::int64_t factorial_argument(double v) {
    constexpr double kBound = 9.0e18;  // below 2^63
    if (v >= kBound) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kBound) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

void apply(Op op, OperandStack& stack) {
    switch (op) {
        case Op::fac: {
            const double v = stack.pop();
            if (!std::isfinite(v) || v != std::trunc(v)) {
                throw EvaluationError("Factorial is only defined for integers");
            }
            stack.push_factorial(mathlib::fac(factorial_argument(v)));
            return;
        }
        case Op::ln:
            stack.push_number(mathlib::ln(stack.pop()));
            return;
        default:
            break;
    }
    const double x = stack.pop();  // written right of the operator
    const double y = stack.pop();  // written left of it
    double result = 0;
    switch (op) {
        case Op::add:
            result = mathlib::add(x, y);
            break;
        case Op::sub:
            result = mathlib::sub(y, x);
            break;
        case Op::mul:
            result = mathlib::mul(x, y);
            break;
        case Op::div:
            result = mathlib::div(y, x);
            break;
        case Op::mod:
            result = mathlib::mod(y, x);
            break;
        case Op::pow:
            result = mathlib::pow(y, x);
            break;
        case Op::sqt:
            result = mathlib::sqt(x, y);
            break;  // base x, degree y
        default:
            break;
    }
    stack.push_number(result);
}

}  // namespace

bool is_operand(std::string_view token) { return classify_number(token) != Form::invalid; }

bool is_operator(std::string_view token) { return lex(token).sort == Sort::operator_token; }

int eval_precedence(std::string_view token) {
    const Lexeme lexeme = lex(token);
    if (lexeme.sort != Sort::operator_token && lexeme.sort != Sort::left_paren) {
        throw EvaluationError("Unknown operator: " + std::string(token));
    }
    return info(lexeme.op).level;
}

double number_value(std::string_view token) {
    const Form form = classify_number(token);
    if (form == Form::invalid) throw EvaluationError("Not a number: " + std::string(token));
    return value_of_number(token, form);
}

std::string InfixToPostFix(std::string_view parse_string) {
    // Every token and its space fit in the input's length + 1, so the output is written in place
    // and cut to size at the end.
    std::string output(parse_string.size() + 1, '\0');
    char* out = output.data();
    const auto emit = [&out](std::string_view token) {
        if (token.size() <= 8) {  // most tokens: cheaper than a call to memcpy
            for (const char c : token) *out++ = c;
        } else {
            std::memcpy(out, token.data(), token.size());
            out += token.size();
        }
        *out++ = ' ';
    };
    std::vector<Op> operators;  // "(" and operators

    Tokens tokens(parse_string);
    std::string_view token;
    while (tokens.next(token)) {
        const Lexeme lexeme = lex(token);
        switch (lexeme.sort) {
            case Sort::number:
                emit(token);  // as written
                break;
            case Sort::left_paren:
                operators.push_back(Op::left_paren);
                break;
            case Sort::right_paren:
                while (!operators.empty() && operators.back() != Op::left_paren) {
                    emit(info(operators.back()).token);
                    operators.pop_back();
                }
                if (operators.empty()) throw EvaluationError("No left parenthesis found");
                operators.pop_back();
                break;
            case Sort::operator_token: {
                // Pop what binds at least as tightly; "^" alone is right-associative.
                const int p = info(lexeme.op).level;
                while (!operators.empty()) {
                    const int q = info(operators.back()).level;
                    if (!(p < q || (p == q && lexeme.op != Op::pow))) break;
                    emit(info(operators.back()).token);
                    operators.pop_back();
                }
                operators.push_back(lexeme.op);
                break;
            }
            case Sort::other:
                throw EvaluationError("Invalid token: " + std::string(token));
        }
    }
    while (!operators.empty()) {
        if (operators.back() == Op::left_paren) throw EvaluationError("Mismatched parenthesis");
        emit(info(operators.back()).token);
        operators.pop_back();
    }
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

double eval_postfix(std::string_view postfix_string) {
    OperandStack stack;
    Tokens tokens(postfix_string);
    std::string_view token;
    while (tokens.next(token)) {
        const Lexeme lexeme = lex(token);
        if (lexeme.sort == Sort::operator_token) {
            if (stack.size() < static_cast<std::size_t>(info(lexeme.op).operands)) {
                throw EvaluationError("Not enough operands for " + std::string(token));
            }
            apply(lexeme.op, stack);
        } else if (lexeme.sort == Sort::number) {
            stack.push_text(token, lexeme.form);
        }
        // Anything else (parentheses, unknown words) is skipped.
    }
    if (stack.size() == 0) throw EvaluationError("Nothing to evaluate: the operand stack is empty");
    // Two operands side by side ("( 2 ) 3", "5 ln 2") would otherwise lose all but the last.
    if (stack.size() > 1) throw EvaluationError(kMissingOperator);
    return stack.pop();
}

}  // namespace infixtopost
