#include "infixtopost.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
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
    // Room for `capacity` entries at once (see eval_postfix).
    explicit OperandStack(std::size_t capacity) { values_.reserve(capacity); }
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

// Pops the right operand, then the left one, and pushes the operation of both.
template <double (*operation)(double, double)>
void apply_binary(OperandStack& stack) {
    const double right = stack.pop();
    const double left = stack.pop();
    stack.push(operation(left, right));
}

// Root: written "degree sqt base", computed as sqt(base, degree).
void apply_root(OperandStack& stack) {
    const double base = stack.pop();
    const double degree = stack.pop();
    stack.push(mathlib::sqt(base, degree));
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

struct Operator {
    std::string_view token;
    int level;  // how tightly it binds: 1 to 4
    bool right_associative;
    std::size_t operands;  // entries taken from the operand stack
    void (*apply)(OperandStack&);
};

// The nine operators. Evaluating one is a call of its `apply`.
constexpr Operator kOperators[] = {
    {"+", 1, false, 2, apply_binary<mathlib::add>},
    {"-", 1, false, 2, apply_binary<mathlib::sub>},
    {"*", 2, false, 2, apply_binary<mathlib::mul>},
    {"/", 2, false, 2, apply_binary<mathlib::div>},
    {"%", 2, false, 2, apply_binary<mathlib::mod>},
    {"^", 3, true, 2, apply_binary<mathlib::pow>},
    {"sqt", 4, false, 2, apply_root},
    {"fac", 4, false, 1, apply_fac},
    {"ln", 4, false, 1, apply_ln},
};

// The level of "(" on the operator stack: below every operator, so none sends it on.
constexpr int kLeftParenthesisLevel = 0;

// Every operator begins with a character of its own: kRowByFirst[c] is the one row whose token
// begins with c, or nullptr. No number begins like an operator but "+5" and "-5", which differ in
// length.
constexpr std::array<const Operator*, 256> kRowByFirst = [] {
    std::array<const Operator*, 256> rows{};
    for (const Operator& op : kOperators) {
        const auto first = static_cast<unsigned char>(op.token[0]);
        if (rows[first] != nullptr) throw std::logic_error("two operators begin alike");  // fails the build
        rows[first] = &op;
    }
    return rows;
}();

// The row a token names exactly, or nullptr. Operators are at most three characters long and are
// compared here: a call of memcmp per token took nearly a quarter of the engine's time (perf).
const Operator* find_operator(std::string_view token) {
    if (token.empty()) return nullptr;
    const Operator* const row = kRowByFirst[static_cast<unsigned char>(token[0])];
    if (row == nullptr || row->token.size() != token.size()) return nullptr;
    for (std::size_t i = 1; i < token.size(); ++i) {
        if (token[i] != row->token[i]) return nullptr;
    }
    return row;
}

// The conversion's stack of waiting operators, with nullptr for a "(". Entries are kept as row
// numbers of one byte: 1,000,000 levels of "1 + (" stack 2,000,000 entries, 2 MB rather than 16 as
// pointers, and with pointers the time per token at that depth was twice that at 100,000 levels.
class OperatorStack {
  public:
    // Room for `capacity` entries at once (see InfixToPostFix).
    explicit OperatorStack(std::size_t capacity) { rows_.reserve(capacity); }

    bool empty() const { return rows_.empty(); }
    const Operator* top() const { return rows_.back() == kParenthesis ? nullptr : &kOperators[rows_.back()]; }
    void push(const Operator* op) {
        rows_.push_back(op == nullptr ? kParenthesis : static_cast<unsigned char>(op - kOperators));
    }
    void pop() { rows_.pop_back(); }

  private:
    static constexpr unsigned char kParenthesis = std::size(kOperators);
    std::vector<unsigned char> rows_;
};

// ---------------------------------------------------------------------------------------------
// Tokens

// Space, or one of tab, line feed, vertical tab, form feed and carriage return.
// Most characters lie above the space, so that test comes first.
constexpr bool is_space(char c) { return c <= ' ' && (c == ' ' || (c >= '\t' && c <= '\r')); }

// The tokens of a text: its runs of non-space characters, in turn.
class Tokens {
  public:
    explicit Tokens(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // The next token; empty when none is left.
    std::string_view next() {
        while (p_ != end_ && is_space(*p_)) ++p_;
        const char* const start = p_;
        while (p_ != end_ && !is_space(*p_)) ++p_;
        return std::string_view(start, static_cast<std::size_t>(p_ - start));
    }

  private:
    const char* p_;
    const char* const end_;
};

// True when the whole token is a number, storing its value.
bool read_token_number(std::string_view token, double& value) {
    const char* const last = token.data() + token.size();
    return read_number(token.data(), last, value) == last;
}

}  // namespace

bool is_operator(std::string_view token) { return find_operator(token) != nullptr; }

int eval_precedence(std::string_view token) {
    if (token == "(") return kLeftParenthesisLevel;
    const Operator* const op = find_operator(token);
    if (op == nullptr) throw EvaluationError("Unknown operator: " + std::string(token));
    return op->level;
}

// The conversion accepts
//   text  := { space } [ token { space { space } token } ] { space }
//   token := number | operator | "(" | ")"      number: see number.h; operator: a row of kOperators
// where every ")" closes an earlier "(" and every "(" is closed. Where operands and operators stand
// is left to the evaluation ("Not enough operands for +", "Missing operator between operands").
// It is a shunting-yard: operators wait on a stack until an operator that binds less tightly, a
// ")" or the end sends them to the output.
std::string InfixToPostFix(std::string_view parse_string) {
    // Every token and one space after it fit in the input's length + 1, so the output is written in
    // place. Appending instead costs a fifth of the floor's time per token more (6 % of the engine's
    // on the typed mix, callgrind) and takes flat texts past 3 times the floor.
    std::string output(parse_string.size() + 1, ' ');
    char* out = output.data();
    const auto emit = [&out](std::string_view token) {
        for (const char c : token) *out++ = c;
        *out++ = ' ';
    };
    // Every entry is a token and takes a space after it, so at most half the text's length waits at
    // once: the stack gets that room at the start. Grown step by step, a stack 10,000 entries deep
    // went back and forth between the allocator and the system, and its time per token doubled.
    OperatorStack waiting(parse_string.size() / 2 + 1);
    const auto send_on = [&waiting, &emit] {
        emit(waiting.top()->token);
        waiting.pop();
    };
    Tokens tokens(parse_string);
    // No number is a parenthesis or an operator, so numbers are tested last: only they are scanned.
    for (std::string_view token = tokens.next(); !token.empty(); token = tokens.next()) {
        // "(": waits for its ")"
        if (token == "(") {
            waiting.push(nullptr);
        }
        // ")": sends on every operator since its "(", and drops the "("
        else if (token == ")") {
            while (!waiting.empty() && waiting.top() != nullptr) send_on();
            if (waiting.empty()) throw EvaluationError("No left parenthesis found");
            waiting.pop();
        }
        // operator: first sends on every waiting one that binds more tightly, or as tightly when
        // this one groups from the left ("2 - 3 - 4" is "(2 - 3) - 4", "2 ^ 3 ^ 4" is "2 ^ (3 ^ 4)")
        else if (const Operator* const op = find_operator(token)) {
            while (!waiting.empty() && waiting.top() != nullptr &&
                   (waiting.top()->level > op->level ||
                    (waiting.top()->level == op->level && !op->right_associative))) {
                send_on();
            }
            waiting.push(op);
        }
        // number: to the output, as written
        else if (is_operand(token)) {
            emit(token);
        } else {
            throw EvaluationError("Invalid token: " + std::string(token));
        }
    }
    while (!waiting.empty()) {
        if (waiting.top() == nullptr) throw EvaluationError("Mismatched parenthesis");
        send_on();
    }
    output.resize(static_cast<std::size_t>(out - output.data()));
    return output;
}

// An operator checks that the stack holds its operands, then applies itself; numbers are pushed as
// their values (tested second, so that only they are scanned); anything else is skipped. Exactly
// one entry must remain.
double eval_postfix(std::string_view postfix_string) {
    // At most one entry per token, and a token takes a space after it: room for all at the start,
    // as for the operator stack of the conversion.
    OperandStack stack(postfix_string.size() / 2 + 1);
    Tokens tokens(postfix_string);
    for (std::string_view token = tokens.next(); !token.empty(); token = tokens.next()) {
        double value = 0;
        if (const Operator* const op = find_operator(token)) {
            if (stack.size() < op->operands)
                throw EvaluationError("Not enough operands for " + std::string(op->token));
            op->apply(stack);
        } else if (read_token_number(token, value)) {
            stack.push(value);
        }
    }
    if (stack.size() == 0) throw EvaluationError("Nothing to evaluate: the operand stack is empty");
    // Two operands side by side ("( 2 ) 3", "5 ln 2") would otherwise lose all but the last.
    if (stack.size() > 1) throw EvaluationError(kMissingOperator);
    return stack.pop();
}

}  // namespace infixtopost
