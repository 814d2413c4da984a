#include "infixtopost.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "mathlib.h"

namespace infixtopost {

namespace {

// ---------------------------------------------------------------------------------------------
// Operand stack

// The evaluator's stack of doubles. An exact factorial waits beside it, at its position, until
// it is popped: only then does it become a double, so a too-large one fails only when used.
class OperandStack {
  public:
    std::size_t size() const { return values_.size(); }

    void push(double value) { values_.push_back(value); }
    void push(const mathlib::Factorial& factorial) {
        factorials_.push_back({values_.size(), factorial});
        values_.push_back(0);
    }

    // Pops the top entry as a double; throws for a too-large factorial.
    double pop() {
        const double value = values_.back();
        values_.pop_back();
        if (factorials_.empty() || factorials_.back().position != values_.size()) return value;
        const double exact = factorials_.back().factorial.to_double();
        factorials_.pop_back();
        return exact;
    }

  private:
    struct Pending {
        std::size_t position;
        mathlib::Factorial factorial;
    };
    std::vector<double> values_;
    std::vector<Pending> factorials_;  // bottom first
};

// ---------------------------------------------------------------------------------------------
// Operators

// Which operand an operation takes first: x is popped first and was written right of the
// operator, y was written left of it.
enum class Order : std::uint8_t { x_y, y_x };

// Pops x, then y, and pushes the operation of both in the given order.
template <double (*operation)(double, double), Order order>
void apply_binary(OperandStack& stack) {
    const double x = stack.pop();
    const double y = stack.pop();
    stack.push(order == Order::x_y ? operation(x, y) : operation(y, x));
}

// The integer of an integral double for fac; magnitudes beyond int64 are clamped, keeping the sign,
// which is all fac decides by beyond 170. -0 becomes 0.
std::int64_t factorial_argument(double v) {
    constexpr double kBound = 9.0e18;  // below 2^63
    if (v >= kBound) return std::numeric_limits<std::int64_t>::max();
    if (v <= -kBound) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// fac: the popped value must be a whole number; its exact factorial is pushed.
void apply_fac(OperandStack& stack) {
    const double v = stack.pop();
    if (!std::isfinite(v) || v != std::trunc(v))
        throw EvaluationError("Factorial is only defined for integers");
    stack.push(mathlib::fac(factorial_argument(v)));
}

// ln of the popped value.
void apply_ln(OperandStack& stack) { stack.push(mathlib::ln(stack.pop())); }

using Apply = void (*)(OperandStack&);

struct Operator {
    std::string_view token;
    int level;             // precedence; "(" is 0, below every operator; ")" is never stacked
    std::size_t operands;  // entries taken from the operand stack
    Apply apply;           // nullptr for the parentheses
};

enum class Op : std::uint8_t { add, sub, mul, div, mod, pow, sqt, fac, ln, left_paren, right_paren, none };

// Indexed by Op. Evaluating an operator is one call of its `apply`.
constexpr Operator kOperators[] = {
    {"+", 1, 2, apply_binary<mathlib::add, Order::x_y>},
    {"-", 1, 2, apply_binary<mathlib::sub, Order::y_x>},
    {"*", 2, 2, apply_binary<mathlib::mul, Order::x_y>},
    {"/", 2, 2, apply_binary<mathlib::div, Order::y_x>},
    {"%", 2, 2, apply_binary<mathlib::mod, Order::y_x>},
    {"^", 3, 2, apply_binary<mathlib::pow, Order::y_x>},
    {"sqt", 4, 2, apply_binary<mathlib::sqt, Order::x_y>},  // base x, degree y
    {"fac", 4, 1, apply_fac},
    {"ln", 4, 1, apply_ln},
    {"(", 0, 0, nullptr},
    {")", -1, 0, nullptr},
};

// The row of a table entry (not of Op::none).
constexpr const Operator& info(Op op) { return kOperators[static_cast<int>(op)]; }
// An operator, as opposed to a parenthesis.
constexpr bool is_operation(Op op) { return info(op).apply != nullptr; }

// Lookups derived from the table: the entry of each one-character token, and the entries
// spelled as words.
constexpr auto kOneCharacterOperators = [] {
    std::array<Op, 256> table{};
    for (auto& op : table) op = Op::none;
    for (std::size_t i = 0; i < std::size(kOperators); ++i) {
        if (kOperators[i].token.size() == 1)
            table[static_cast<unsigned char>(kOperators[i].token[0])] = static_cast<Op>(i);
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

// The operator spelled as a word ("sqt", "fac", "ln") that a token is, or Op::none.
Op find_word_operator(std::string_view token) {
    for (const Op op : kWordOperators) {
        if (token == info(op).token) return op;
    }
    return Op::none;
}

// Each entry's text and the space after it in four bytes, for a copy of fixed size.
constexpr auto kOperatorsWithSpace = [] {
    std::array<std::array<char, 4>, std::size(kOperators)> texts{};
    for (std::size_t i = 0; i < std::size(kOperators); ++i) {
        const std::string_view token = kOperators[i].token;
        for (std::size_t j = 0; j < token.size(); ++j) texts[i][j] = token[j];
        texts[i][token.size()] = ' ';
    }
    return texts;
}();

// The table entry a token names exactly, or Op::none (numbers among them).
Op find_operator(std::string_view token) {
    if (token.size() == 1) return kOneCharacterOperators[static_cast<unsigned char>(token[0])];
    return find_word_operator(token);
}

// ---------------------------------------------------------------------------------------------
// Tokens

// Space, or one of tab, line feed, vertical tab, form feed and carriage return.
constexpr bool is_space(char c) {
    return static_cast<unsigned char>(c) <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r'));
}

enum class Kind : std::uint8_t { number, table_entry, other };

// The tokens of a text (runs of non-space characters), each with its kind, without copying. A
// number is read in the same pass that finds its end; with kValues, its value too.
template <bool kValues>
class Lexer {
  public:
    explicit Lexer(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // Moves to the next token; false when none is left.
    [[gnu::always_inline]] bool next() {
        while (p_ != end_ && is_space(*p_)) ++p_;
        if (p_ == end_) return false;
        const char* const start = start_ = p_;
        if (start + 1 == end_ || is_space(start[1])) {  // one character: an operator, mostly
            op_ = kOneCharacterOperators[static_cast<unsigned char>(*start)];
            if (op_ != Op::none) {
                p_ = start + 1;
                kind_ = Kind::table_entry;
                return true;
            }
        }
        p_ = kValues ? read_number(start, end_, value_) : skip_number(start, end_);
        if (p_ != start && (p_ == end_ || is_space(*p_))) {
            kind_ = Kind::number;
        } else {
            while (p_ != end_ && !is_space(*p_)) ++p_;
            op_ = find_word_operator(token());
            kind_ = op_ == Op::none ? Kind::other : Kind::table_entry;
        }
        return true;
    }

    std::string_view token() const { return std::string_view(start_, static_cast<std::size_t>(p_ - start_)); }
    Kind kind() const { return kind_; }
    Op op() const { return op_; }            // for a table entry
    double value() const { return value_; }  // for a number, with kValues

  private:
    const char* p_;
    const char* const end_;
    const char* start_ = nullptr;
    Kind kind_ = Kind::other;
    Op op_ = Op::none;
    double value_ = 0;
};

}  // namespace

bool is_operator(std::string_view token) {
    const Op op = find_operator(token);
    return op != Op::none && is_operation(op);
}

// level("(") = 0; level(operator) = its row's level; anything else fails.
int eval_precedence(std::string_view token) {
    const Op op = find_operator(token);
    if (op == Op::none || op == Op::right_paren)
        throw EvaluationError("Unknown operator: " + std::string(token));
    return info(op).level;
}

// Shunting-yard over the table: numbers go straight to the output, "(" waits on the operator
// stack until its ")", and an operator first sends on every stacked operator that binds at least as
// tightly ("^" alone is right-associative, so it waits for an equal level).
std::string InfixToPostFix(std::string_view parse_string) {
    // Every token and its space fit in the input's length + 1, so the output is written in place
    // and cut to size at the end. Short tokens are copied as one block of kBlock bytes, for which
    // the output keeps room at its end and the input is read only where it holds them.
    constexpr std::size_t kBlock = 16;
    std::string output(parse_string.size() + 1 + kBlock, '\0');
    char* out = output.data();
    const char* const input_end = parse_string.data() + parse_string.size();
    const auto emit = [&out, input_end](std::string_view token) {
        if (token.size() <= kBlock && input_end - token.data() >= static_cast<std::ptrdiff_t>(kBlock)) {
            std::memcpy(out, token.data(), kBlock);
        } else {
            std::memcpy(out, token.data(), token.size());
        }
        out += token.size();
        *out++ = ' ';
    };
    const auto emit_operator = [&out](Op op) {
        std::memcpy(out, kOperatorsWithSpace[static_cast<int>(op)].data(), 4);
        out += info(op).token.size() + 1;
    };
    std::vector<Op> operators;  // "(" and operators
    operators.reserve(parse_string.size() / 2 + 1);

    Lexer<false> tokens(parse_string);
    while (tokens.next()) {
        if (tokens.kind() == Kind::number) {
            emit(tokens.token());  // as written
            continue;
        }
        if (tokens.kind() == Kind::other)
            throw EvaluationError("Invalid token: " + std::string(tokens.token()));
        const Op op = tokens.op();
        switch (op) {
            case Op::left_paren:
                operators.push_back(op);
                break;
            case Op::right_paren:
                while (!operators.empty() && operators.back() != Op::left_paren) {
                    emit_operator(operators.back());
                    operators.pop_back();
                }
                if (operators.empty()) throw EvaluationError("No left parenthesis found");
                operators.pop_back();
                break;
            default: {
                const int p = info(op).level;
                while (!operators.empty()) {
                    const int q = info(operators.back()).level;
                    if (!(p < q || (p == q && op != Op::pow))) break;
                    emit_operator(operators.back());
                    operators.pop_back();
                }
                operators.push_back(op);
                break;
            }
        }
    }
    while (!operators.empty()) {
        if (operators.back() == Op::left_paren) throw EvaluationError("Mismatched parenthesis");
        emit_operator(operators.back());
        operators.pop_back();
    }
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

// Numbers are pushed as their values; an operator checks that the stack holds its operands, then
// applies itself; anything else is skipped. Exactly one entry must remain.
double eval_postfix(std::string_view postfix_string) {
    OperandStack stack;
    Lexer<true> tokens(postfix_string);
    while (tokens.next()) {
        if (tokens.kind() == Kind::number) {
            stack.push(tokens.value());
        } else if (tokens.kind() == Kind::table_entry && is_operation(tokens.op())) {
            const Operator& op = info(tokens.op());
            if (stack.size() < op.operands)
                throw EvaluationError("Not enough operands for " + std::string(op.token));
            op.apply(stack);
        }
    }
    if (stack.size() == 0) throw EvaluationError("Nothing to evaluate: the operand stack is empty");
    // Two operands side by side ("( 2 ) 3", "5 ln 2") would otherwise lose all but the last.
    if (stack.size() > 1) throw EvaluationError("Missing operator between operands");
    return stack.pop();
}

}  // namespace infixtopost
