/*
 * Checks the expression engine in four table-driven suites: infix text to postfix text,
 * recognition and level of operators, postfix text to a double, and finally both steps chained on
 * very long inputs. Each table row becomes a test of its own, and a null pointer or a negative
 * level in the row selects whether a result or a failure is expected. Conversion and evaluation
 * have separate tables because they reject different things. "5 ln 3" converts without complaint
 * to "5 3 ln ", and the operand left over is reported when that text is evaluated.
 */
#include "infixtopost.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "expectations.h"

namespace {

// Expected where plain arithmetic overflows: "1e308 10 * " yields infinity, while an overflowing ^
// such as 10 ^ 400 is a failure.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN is unequal to itself under ==, so the row expecting it depends on SameDouble and could not
// use EXPECT_EQ.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ---------------------------------------------------------------------------------------------
// Conversion to postfix

struct ConversionRow {
    // Must be unique within its table and made of letters, digits and underscores, because
    // GoogleTest accepts nothing else in the name of a parameterized test.
    const char* name;
    const char* infix;
    const char* postfix;  // nullptr when the conversion fails
    // Set exactly when postfix is null. Tokens are judged from left to right, so the first problem
    // met supplies the message: ") x" reports the parenthesis, but "( 2 + x" reports x, since an
    // unclosed parenthesis is known only once the input has ended.
    const char* error;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the row type. Without it a failing test would show its parameter as raw bytes.
void PrintTo(const ConversionRow& row, std::ostream* os) { *os << row.name; }

// Every token in the output is followed by one space, the last one too. An operator that is
// waiting goes out when another of the same or a lower level arrives, except that ^ lets a
// following ^ go first: "8 - 3 - 2" gives "8 3 - 2 - ", but "2 ^ 3 ^ 2" gives "2 3 2 ^ ^ ". The
// same rule applies to ln and fac, so in "ln ln 5" the second ln sends out the first before any
// operand has been written, giving "ln 5 ln ".
const ConversionRow kConversionRows[] = {
    {"multiplication_binds_tighter", "2 + 3 * 4", "2 3 4 * + ", nullptr},
    {"parentheses_group", "( 2 + 3 ) * 4", "2 3 + 4 * ", nullptr},
    {"subtraction_left_to_right", "8 - 3 - 2", "8 3 - 2 - ", nullptr},
    {"division_left_to_right", "8 / 4 / 2", "8 4 / 2 / ", nullptr},
    {"power_right_to_left", "2 ^ 3 ^ 2", "2 3 2 ^ ^ ", nullptr},
    {"power_above_multiplication", "2 * 3 ^ 2", "2 3 2 ^ * ", nullptr},
    {"power_then_multiplication", "2 ^ 3 * 2", "2 3 ^ 2 * ", nullptr},
    {"remainder_level_of_multiplication", "7 % 3 * 2", "7 3 % 2 * ", nullptr},
    {"ln_before_operand", "ln 5", "5 ln ", nullptr},
    {"ln_after_operand", "5 ln", "5 ln ", nullptr},
    {"fac_before_operand", "fac 5", "5 fac ", nullptr},
    {"fac_after_operand", "5 fac", "5 fac ", nullptr},
    {"root_degree_then_base", "3 sqt 8", "3 8 sqt ", nullptr},
    {"root_above_addition", "2 sqt 16 + 1", "2 16 sqt 1 + ", nullptr},
    {"root_above_power", "2 ^ 2 sqt 16", "2 2 16 sqt ^ ", nullptr},
    {"ln_inside_addition", "2 + ln 5", "2 5 ln + ", nullptr},
    {"fac_then_addition", "5 fac + 2", "5 fac 2 + ", nullptr},
    {"addition_then_fac", "2 + 3 fac", "2 3 fac + ", nullptr},
    {"fac_inside_power_exponent", "2 ^ 3 fac", "2 3 fac ^ ", nullptr},
    {"fac_of_power_base", "2 fac ^ 3", "2 fac 3 ^ ", nullptr},
    {"ln_pops_before_power", "ln 2 ^ 3", "2 ln 3 ^ ", nullptr},
    {"ln_twice_after", "5 ln ln", "5 ln ln ", nullptr},
    {"ln_of_parenthesised_ln", "ln ( ln 5 )", "5 ln ln ", nullptr},
    {"ln_twice_before_leaves_early", "ln ln 5", "ln 5 ln ", nullptr},
    {"level_four_left_to_right", "ln 5 fac", "5 ln fac ", nullptr},
    {"root_then_fac", "3 sqt 8 fac", "3 8 sqt fac ", nullptr},
    {"signed_numbers_are_operands", "-5 + +2", "-5 +2 + ", nullptr},
    {"extra_white_space", "  2   +3 ", "2 +3 ", nullptr},
    {"tabs_and_newlines_separate", "2\t+\n3\r", "2 3 + ", nullptr},
    {"operands_copied_as_written", "007 + 1_000", "007 1_000 + ", nullptr},
    {"infinity_and_nan_words", "inf - NaN", "inf NaN - ", nullptr},
    {"operand_after_ln", "5 ln 3", "5 3 ln ", nullptr},
    {"prefix_operator", "+ 2 3", "2 3 + ", nullptr},
    {"postfix_operator", "2 3 +", "2 3 + ", nullptr},
    {"empty", "", "", nullptr},
    {"only_white_space", "   ", "", nullptr},
    {"empty_parentheses", "( )", "", nullptr},
    {"unknown_word", "2 + x", nullptr, "Invalid token: x"},
    {"parenthesis_glued_to_number", "(2 + 3)", nullptr, "Invalid token: (2"},
    {"no_spaces", "2+3", nullptr, "Invalid token: 2+3"},
    {"hexadecimal", "0x10", nullptr, "Invalid token: 0x10"},
    {"two_signs", "2 +- 3", nullptr, "Invalid token: +-"},
    {"double_star", "2 ** 3", nullptr, "Invalid token: **"},
    {"exclamation_mark", "5 !", nullptr, "Invalid token: !"},
    {"capital_ln", "5 LN", nullptr, "Invalid token: LN"},
    {"capital_sqt", "2 Sqt 4", nullptr, "Invalid token: Sqt"},
    {"unmatched_right", "2 + 3 )", nullptr, "No left parenthesis found"},
    {"right_before_left", ") (", nullptr, "No left parenthesis found"},
    {"one_right_too_many", "( 2 ) )", nullptr, "No left parenthesis found"},
    {"unmatched_right_before_invalid_token", ") x", nullptr, "No left parenthesis found"},
    {"unclosed_left", "( 2 + 3", nullptr, "Mismatched parenthesis"},
    {"one_left_too_many", "( ( 2 )", nullptr, "Mismatched parenthesis"},
    {"invalid_token_before_unclosed_left", "( 2 + x", nullptr, "Invalid token: x"},
};

class Conversion : public ::testing::TestWithParam<ConversionRow> {};

TEST_P(Conversion, GivesPostfixOrFailure) {
    const ConversionRow& row = GetParam();
    // The pointer is tested, not the text, because an empty expression converts successfully to an
    // empty string.
    if (row.postfix != nullptr) {
        EXPECT_EQ(infixtopost::InfixToPostFix(row.infix), row.postfix);
        // Leaves before the failure check, whose expected message is null for these rows.
        return;
    }
    // The lambda delays the call until FailsWith runs it. Called directly as an argument, the
    // conversion would fail before FailsWith had started.
    EXPECT_TRUE(FailsWith([&] { return infixtopost::InfixToPostFix(row.infix); }, row.error));
}

// A row added to the table becomes a test without further changes. The first argument is the
// prefix in the full test name, as in Infixtopost/Conversion.
INSTANTIATE_TEST_SUITE_P(Infixtopost, Conversion, ::testing::ValuesIn(kConversionRows), RowName());

// ---------------------------------------------------------------------------------------------
// Token tests and levels

struct TokenRow {
    const char* name;
    const char* token;
    // Not derivable from level: "(" has level 0 and is still no operator.
    bool is_operator;
    int level;  // -1 when eval_precedence fails with "Unknown operator: {token}"
};
void PrintTo(const TokenRow& row, std::ostream* os) { *os << row.name; }

// A higher level binds tighter. The open parenthesis has a level of its own, 0, below the
// operators' 1 to 4, so it ranks under each of them when levels are compared. sqt, fac and ln
// share level 4 and therefore group from left to right, which is why "ln 5 fac" converts to "5 ln
// fac ". Names are case-sensitive and must match in full, without surrounding spaces.
const TokenRow kTokenRows[] = {
    {"left_parenthesis", "(", false, 0},
    {"right_parenthesis", ")", false, -1},
    {"plus", "+", true, 1},
    {"minus", "-", true, 1},
    {"times", "*", true, 2},
    {"divide", "/", true, 2},
    {"remainder", "%", true, 2},
    {"power", "^", true, 3},
    {"root", "sqt", true, 4},
    {"factorial", "fac", true, 4},
    {"logarithm", "ln", true, 4},
    {"unknown_word", "x", false, -1},
    {"capital_ln", "LN", false, -1},
    {"number", "5", false, -1},
    {"empty", "", false, -1},
    {"ln_with_space", "ln ", false, -1},
    // Tokens that begin like an operator: only the whole text names one.
    {"root_prefix", "sq", false, -1},
    {"root_extended", "sqtt", false, -1},
    {"root_inner_letter", "sxt", false, -1},
    {"factorial_last_letter", "fax", false, -1},
    {"logarithm_first_letter", "l", false, -1},
    {"doubled_plus", "++", false, -1},
    {"signed_number", "+5", false, -1},
};

class Token : public ::testing::TestWithParam<TokenRow> {};

TEST_P(Token, IsOperatorAndPrecedence) {
    const TokenRow& row = GetParam();
    // Checked for every row, also for those whose level lookup fails below.
    EXPECT_EQ(infixtopost::is_operator(row.token), row.is_operator);
    // Zero counts as success here, as it is the level of the open parenthesis.
    if (row.level >= 0) {
        EXPECT_EQ(infixtopost::eval_precedence(row.token), row.level);
        return;
    }
    // The message repeats the token exactly, including the trailing space of "ln ". The
    // std::string is needed because two character pointers cannot be joined with +.
    EXPECT_TRUE(FailsWith([&] { return infixtopost::eval_precedence(row.token); },
                          "Unknown operator: " + std::string(row.token)));
}

INSTANTIATE_TEST_SUITE_P(Infixtopost, Token, ::testing::ValuesIn(kTokenRows), RowName());

// ---------------------------------------------------------------------------------------------
// Evaluation of postfix strings

struct EvaluationRow {
    const char* name;
    const char* postfix;
    // Failing rows hold 0 as a filler that the test does not read.
    double value;  // bit-exact, when error is nullptr
    const char* error;
};
void PrintTo(const EvaluationRow& row, std::ostream* os) { *os << row.name; }

// Also the outcome when the text holds nothing but skipped words, as in "x ".
constexpr const char* kEmptyStack = "Nothing to evaluate: the operand stack is empty";
// Raised when the factorial is needed as a double, not when fac is applied. "171 fac 1 + " fails
// this way because + needs the value, while "171 fac 5 " reports the missing operator first.
constexpr const char* kTooLarge = "Factorial is too large to be held as a double";
// Covers infinity and NaN besides fractions. 1e300 is a whole number, so its factorial fails as
// too large instead.
constexpr const char* kNotInteger = "Factorial is only defined for integers";
// Given when more than one operand is left at the end. In "5 3 ln " the ln uses up 3, and its
// result remains on top of the unused 5.
constexpr const char* kMissingOperator = "Missing operator between operands";

// The operand written last is the right-hand one, so "8 3 - " is 5. For sqt the degree comes
// first: "3 8 sqt " is the cube root of 8, the reverse of the argument order of mathlib::sqt. The
// remainder is floored, so "-7 3 % " is 2 and not -1. Parentheses and unknown words are skipped
// during evaluation, unlike in conversion, where an unknown word is a failure. The first failure
// ends the work: in "5 0 / -1 ln " the division decides and the ln is not reported.
const EvaluationRow kEvaluationRows[] = {
    {"add", "2 3 + ", 5, nullptr},
    {"subtract_left_minus_right", "8 3 - ", 5, nullptr},
    {"multiply", "2 3 * ", 6, nullptr},
    {"divide_left_by_right", "8 2 / ", 4, nullptr},
    {"remainder", "7 3 % ", 1, nullptr},
    {"floored_remainder", "-7 3 % ", 2, nullptr},
    {"power_left_to_right", "2 10 ^ ", 1024, nullptr},
    {"zero_minus_five", "0 5 - ", -5, nullptr},
    {"power_chain_from_right", "2 3 2 ^ ^ ", 512, nullptr},
    {"power_chain_from_left", "2 3 ^ 2 ^ ", 64, nullptr},
    {"precedence", "2 3 4 * + ", 14, nullptr},
    {"grouping", "2 3 + 4 * ", 20, nullptr},
    {"third_times_three", "1 3 / 3 * ", 1, nullptr},
    {"root_degree_then_base", "3 8 sqt ", 2, nullptr},
    {"square_root", "2 9 sqt ", 3, nullptr},
    {"odd_root_of_negative", "3 -8 sqt ", -2, nullptr},
    {"even_root_of_negative", "2 -8 sqt ", 0, "Even root of negative number is not real"},
    {"root_degree_zero", "0 5 sqt ", 0, "Root degree cannot be zero"},
    {"root_of_zero_negative_degree", "-2 0 sqt ", 0, "Zero cannot be raised to a negative power"},
    {"root_then_add", "2 16 sqt 1 + ", 5, nullptr},
    {"power_of_root", "2 2 16 sqt ^ ", 16, nullptr},
    {"fac_of_root", "3 8 sqt fac ", 2, nullptr},
    {"fac", "5 fac ", 120, nullptr},
    {"fac_of_fac", "3 fac fac ", 720, nullptr},
    {"fac_then_add", "5 fac 2 + ", 122, nullptr},
    {"fac_as_exponent", "2 3 fac ^ ", 64, nullptr},
    {"fac_of_negative_zero", "-0 fac ", 1, nullptr},
    {"fac_22_exact", "22 fac ", 1.1240007277776077e21, nullptr},
    {"fac_25_nearest", "25 fac ", 1.5511210043330986e25, nullptr},
    {"fac_28_nearest", "28 fac ", 3.0488834461171387e29, nullptr},
    {"fac_120_nearest", "5 fac fac ", 6.689502913449127e198, nullptr},
    {"fac_170", "170 fac ", 7.257415615307999e306, nullptr},
    {"fac_of_fraction", "2.5 fac ", 0, kNotInteger},
    {"fac_of_infinity", "inf fac ", 0, kNotInteger},
    {"fac_of_nan", "nan fac ", 0, kNotInteger},
    {"fac_of_logarithm", "5 ln fac ", 0, kNotInteger},
    {"fac_of_negative", "-3 fac ", 0, "Factorial is not defined for negative numbers"},
    {"fac_of_huge_negative", "-1e300 fac ", 0, "Factorial is not defined for negative numbers"},
    {"fac_too_large", "171 fac ", 0, kTooLarge},
    {"fac_of_huge_too_large", "1e300 fac ", 0, kTooLarge},
    {"fac_too_large_popped_by_operator", "171 fac 1 + ", 0, kTooLarge},
    {"fac_too_large_below_top_left_over", "171 fac 5 ", 0, kMissingOperator},
    {"ln_of_one", "1 ln ", 0, nullptr},
    {"ln_twice", "5 ln ln ", 0.47588499532711054, nullptr},
    {"ln_then_add", "2 5 ln + ", 3.6094379124341005, nullptr},
    {"ln_then_power", "2 ln 3 ^ ", 0.33302465198892944, nullptr},
    {"ln_of_zero", "0 ln ", 0, "a cannot be less than 0 OR == 0"},
    {"divide_by_zero", "5 0 / ", 0, ""},
    {"divide_by_negative_zero", "5 -0 / ", 0, ""},
    {"remainder_by_zero", "5 0 % ", 0, ""},
    {"power_out_of_range", "10 400 ^ ", 0, "Result is out of range"},
    {"power_without_real_result", "-8 0.5 ^ ", 0, "Power has no real result"},
    {"overflow_is_not_a_failure", "1e308 10 * ", kInf, nullptr},
    {"inf_minus_nan", "inf NaN - ", kNaN, nullptr},
    {"plus_without_operands", "+ ", 0, "Not enough operands for +"},
    {"minus_with_one_operand", "5 - ", 0, "Not enough operands for -"},
    {"times_with_one_operand", "5 * ", 0, "Not enough operands for *"},
    {"divide_with_one_operand", "5 / ", 0, "Not enough operands for /"},
    {"remainder_with_one_operand", "5 % ", 0, "Not enough operands for %"},
    {"power_with_one_operand", "5 ^ ", 0, "Not enough operands for ^"},
    {"root_with_one_operand", "9 sqt ", 0, "Not enough operands for sqt"},
    {"fac_without_operand", "fac ", 0, "Not enough operands for fac"},
    {"ln_before_operand", "ln 5 ln ", 0, "Not enough operands for ln"},
    {"first_failure_decides", "5 0 / -1 ln ", 0, ""},
    {"two_bare_numbers", "5 6 ", 0, kMissingOperator},
    {"two_bare_numbers_again", "2 3 ", 0, kMissingOperator},
    {"operand_left_below_ln", "5 3 ln ", 0, kMissingOperator},
    {"operand_left_below_fac", "5 3 fac ", 0, kMissingOperator},
    {"zero_fill_left_below_fac", "0 5 fac ", 0, kMissingOperator},
    {"operand_left_beside_parentheses", "5 ( 6 ) ", 0, kMissingOperator},
    {"parentheses_skipped", "( 5 ) 6 + ", 11, nullptr},
    {"unknown_words_skipped", "2 x 3 LN + ", 5, nullptr},
    {"operands_as_written", "007 1_000 + ", 1007, nullptr},
    {"signed_and_pointed_operands", "+5 .5 + ", 5.5, nullptr},
    {"signed_operands", "-5 +2 + ", -3, nullptr},
    {"result_keeps_negative_zero", "-0 ", -0.0, nullptr},
    {"empty", "", 0, kEmptyStack},
    {"only_white_space", "   ", 0, kEmptyStack},
    {"only_unknown_word", "x ", 0, kEmptyStack},
};

class Evaluation : public ::testing::TestWithParam<EvaluationRow> {};

TEST_P(Evaluation, GivesValueOrFailure) {
    const EvaluationRow& row = GetParam();
    // The choice rests on error because a value of 0 is also a genuine result, for example of "1
    // ln ".
    if (row.error == nullptr) {
        // An ordinary == would accept 0.0 where "-0 " has to give -0.0, and would reject an
        // expected NaN.
        EXPECT_TRUE(SameDouble(infixtopost::eval_postfix(row.postfix), row.value));
        return;
    }
    EXPECT_TRUE(FailsWith([&] { return infixtopost::eval_postfix(row.postfix); }, row.error));
}

INSTANTIATE_TEST_SUITE_P(Infixtopost, Evaluation, ::testing::ValuesIn(kEvaluationRows), RowName());

// ---------------------------------------------------------------------------------------------
// Scale: long and deeply nested expressions convert and evaluate without recursion.

struct ScaleRow {
    const char* name;
    // A function instead of a finished string, so that the long inputs are built while their own
    // test runs and not at program start. The lambdas in the table can become plain function
    // pointers because they capture nothing.
    std::string (*build)();
    double value;
};
void PrintTo(const ScaleRow& row, std::ostream* os) { *os << row.name; }

// The sum takes 499,999 copies of " + 1" after the first 1. That makes 500,000 ones, hence the
// expected value kTokens / 2, and 999,999 tokens in all.
constexpr int kTokens = 1000000;
// Deep enough that code calling itself once per parenthesis would need 100,000 nested calls.
constexpr int kDepth = 100000;

// Requires times to be zero or more: a negative count would turn into an enormous size in the
// cast, and reserve would throw. Reserving the full length first avoids repeated copying while the
// string grows.
std::string repeat(std::string_view piece, int times) {
    std::string s;
    s.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) s.append(piece);
    return s;
}

// Each repeated piece carries its own spaces, because the converter splits at white space and
// would reject "(7" as a single token. The nested sums hold one 1 per level plus the innermost,
// which gives kDepth + 1.
const ScaleRow kScaleRows[] = {
    // "1 + 1 + ... + 1": a million tokens, the operator stack stays shallow.
    {"million_token_sum", [] { return "1" + repeat(" + 1", kTokens / 2 - 1); }, kTokens / 2},
    // "( ( ... ( 1 ) ... ) )": a hundred thousand open parentheses on the operator stack.
    {"deep_parentheses", [] { return repeat("( ", kDepth) + "7" + repeat(" )", kDepth); }, 7},
    // "1 + ( 1 + ( ... ) )": deep operator stack and, in evaluation, a deep operand stack.
    {"deep_nested_sums", [] { return repeat("1 + ( ", kDepth) + "1" + repeat(" )", kDepth); }, kDepth + 1},
    // "1 ^ 1 ^ ... ^ 1": right-associative chain, every operand waits on the stack.
    {"long_power_chain", [] { return "1" + repeat(" ^ 1", kDepth); }, 1},
};

class Scale : public ::testing::TestWithParam<ScaleRow> {};

TEST_P(Scale, ConvertsAndEvaluates) {
    const ScaleRow& row = GetParam();
    // A failure in either step surfaces as a failed test, since nothing here catches it.
    const std::string postfix = infixtopost::InfixToPostFix(row.build());
    // Bit-exact comparison is fair even after half a million additions: the intermediate sums are
    // whole numbers far below 2^53, so no rounding occurs.
    EXPECT_TRUE(SameDouble(infixtopost::eval_postfix(postfix), row.value));
}

INSTANTIATE_TEST_SUITE_P(Infixtopost, Scale, ::testing::ValuesIn(kScaleRows), RowName());

}  // namespace
