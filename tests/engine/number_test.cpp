/*
 * Checks which texts count as numbers and which double they stand for. is_operand and number_value
 * judge a whole token, whereas read_number and skip_number take a character range and return where
 * the longest number at its start ends; the tests require the two pairs to agree. The table of
 * whole tokens is used again under other locales, because neither the decimal point nor letter
 * case may depend on them. The locale belongs to the whole process, so that suite restores it
 * after each test.
 */
#include "number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstddef>
#include <limits>
#include <string>

#include "expectations.h"
#include "infixtopost.h"

namespace {

// What a numeral too large for a double becomes, with its sign kept. Reading "1e400" is thus no
// failure, although computing 10 ^ 400 is.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct NumberRow {
    const char* name;
    // Owns its text, so that the pointers taken from it in the test stay valid and its size is
    // known without searching for a terminator.
    std::string token;
    bool accepted;
    // Written as a C++ literal, so the compiler's own conversion is the reference for the correct
    // rounding.
    double value;  // bit-exact, for accepted tokens
};
void PrintTo(const NumberRow& row, std::ostream* os) { *os << row.name; }

// An underscore is accepted only between two digits, so "1_000" passes while "1_.5", "1e_5" and
// "1__0" do not. Values round to the nearest double, with ties going to the even one:
// 9007199254740993 is 2^53 + 1, halfway between two doubles, and becomes 9007199254740992. At the
// lower end, half of the smallest subnormal is the border: slightly above it gives that subnormal,
// slightly below gives zero with the sign kept.
const NumberRow kNumberRows[] = {
    {"integer", "5", true, 5},
    {"trailing_point", "5.", true, 5},
    {"leading_point", ".5", true, 0.5},
    {"leading_zeros", "05.250", true, 5.25},
    {"plus_sign", "+5", true, 5},
    {"minus_sign", "-5", true, -5},
    {"negative_zero", "-0", true, -0.0},
    {"negative_zero_point", "-0.0e-999", true, -0.0},
    {"nearest_double", "0.1", true, 0.1},
    {"typed_decimal", "12.75", true, 12.75},
    {"typed_eighth", "0.125", true, 0.125},
    {"typed_exponent", "3.5e-4", true, 3.5e-4},
    {"typed_negative_decimal", "-1234.567", true, -1234.567},
    {"decimal_rounded_by_division", "0.3", true, 0.3},
    {"largest_exact_integer", "9007199254740992", true, 9007199254740992.0},
    {"nineteen_digits", "1234567890123456789", true, 1234567890123456789.0},
    {"twenty_digits", "12345678901234567890", true, 12345678901234567890.0},
    {"many_leading_zeros", "0000000000000000000012.5", true, 12.5},
    {"largest_exact_power_of_ten", "1e22", true, 1e22},
    {"first_inexact_power_of_ten", "1e23", true, 1e23},
    {"smallest_exact_power_of_ten", "1e-22", true, 1e-22},
    {"long_fraction", "0.1234567890123456789012", true, 0.1234567890123456789012},
    {"tie_rounds_to_even", "9007199254740993", true, 9007199254740992.0},
    {"exponent", "1.5e3", true, 1500},
    {"capital_exponent_with_sign", "25E-1", true, 2.5},
    {"underscore_in_whole_part", "1_000", true, 1000},
    {"underscore_in_fraction", "1.5_5", true, 1.55},
    {"underscore_in_exponent", "1e1_0", true, 1e10},
    {"underscores_everywhere", "-1_0.2_5e+0_1", true, -102.5},
    {"long_numeral_with_underscores",
     "0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0"
     "_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_0_7.5",
     true, 7.5},
    {"largest_double", "1.7976931348623157e308", true, 1.7976931348623157e308},
    {"overflow_is_infinity", "1e400", true, kInf},
    {"overflow_keeps_sign", "-1e400", true, -kInf},
    {"overflow_just_past_largest", "1.7976931348623159e308", true, kInf},
    {"overflow_from_fraction", "0.01e311", true, kInf},
    {"overflow_with_underscores", "-1_0e30_8", true, -kInf},
    {"overflow_huge_exponent", "1e99999999999999999999999", true, kInf},
    {"subnormal", "1e-320", true, 1e-320},
    {"smallest_subnormal", "4.9e-324", true, 4.9406564584124654e-324},
    {"just_above_half_smallest_subnormal", "2.4703282292062328e-324", true, 4.9406564584124654e-324},
    {"underflow_is_zero", "1e-400", true, 0.0},
    {"underflow_keeps_sign", "-1e-400", true, -0.0},
    {"underflow_just_below_half_smallest", "-2.4703282292062327e-324", true, -0.0},
    {"underflow_from_large_mantissa", "1000e-327", true, 0.0},
    {"underflow_huge_negative_exponent", "-1e-99999999999999999999999", true, -0.0},
    {"zero_with_huge_exponent", "0e99999999999999999999", true, 0.0},
    {"inf", "inf", true, kInf},
    {"inf_mixed_case", "Inf", true, kInf},
    {"infinity_capitals", "INFINITY", true, kInf},
    {"minus_infinity", "-Infinity", true, -kInf},
    {"plus_inf", "+inf", true, kInf},
    {"nan_mixed_case", "NaN", true, kNaN},
    {"signed_nan", "-nan", true, kNaN},
    {"hexadecimal", "0x10", false, 0},
    {"exponent_without_digits", "1e", false, 0},
    {"exponent_sign_without_digits", "1e+", false, 0},
    {"exponent_without_mantissa", "e5", false, 0},
    {"lone_point", ".", false, 0},
    {"lone_plus", "+", false, 0},
    {"lone_minus", "-", false, 0},
    {"empty", "", false, 0},
    {"two_points", "1.2.3", false, 0},
    {"two_minus_signs", "--5", false, 0},
    {"two_signs", "+-5", false, 0},
    {"comma", "1,5", false, 0},
    {"nan_with_payload", "nan(1)", false, 0},
    {"digit_before_word", "5inf", false, 0},
    {"truncated_infinity", "infin", false, 0},
    {"infinity_with_tail", "infinityy", false, 0},
    {"double_underscore", "1__0", false, 0},
    {"leading_underscore", "_1", false, 0},
    {"trailing_underscore", "1_", false, 0},
    {"underscore_before_point", "1_.5", false, 0},
    {"underscore_after_point", "1._5", false, 0},
    {"underscore_before_exponent", "1_e5", false, 0},
    {"underscore_after_exponent", "1e_5", false, 0},
    {"underscore_after_sign", "-_1", false, 0},
    {"point_in_exponent", "1e2.5", false, 0},
    {"inner_space", "1 0", false, 0},
    {"turkish_dotted_capital_i", "\xC4\xB0nf", false, 0},
    {"turkish_dotless_small_i", "\xC4\xB1nf", false, 0},
    {"fullwidth_digit", "\xEF\xBC\x91", false, 0},
};

class Number : public ::testing::TestWithParam<NumberRow> {};

TEST_P(Number, SyntaxAndValue) {
    const NumberRow& row = GetParam();
    EXPECT_EQ(infixtopost::is_operand(row.token), row.accepted);
    // Read from the start of the token, the number ends where the token does exactly when it is one.
    const char* const first = row.token.data();
    // One past the last character, the usual end of a half-open range. For an empty token it
    // equals first.
    const char* const last = first + row.token.size();
    // Looked at only for accepted tokens.
    double read = 0;
    // The check for an empty token is needed because there first equals last, so reading nothing
    // would look like reading to the end. For "1e" the number stops after the 1, short of last,
    // which marks the token as rejected.
    EXPECT_EQ(infixtopost::read_number(first, last, read) == last && !row.token.empty(), row.accepted);
    // skip_number finds the end without delivering a value and has to stop at the same character
    // as read_number.
    EXPECT_EQ(infixtopost::skip_number(first, last) == last && !row.token.empty(), row.accepted);
    if (row.accepted) {
        EXPECT_TRUE(SameDouble(infixtopost::number_value(row.token), row.value));
        // The value from the range must match the one from the whole token, bit for bit.
        EXPECT_TRUE(SameDouble(read, row.value));
        return;
    }
    // The message quotes the token unchanged, even where it holds bytes outside ASCII.
    EXPECT_TRUE(
        FailsWith([&] { return infixtopost::number_value(row.token); }, "Not a number: " + row.token));
}

INSTANTIATE_TEST_SUITE_P(Numbers, Number, ::testing::ValuesIn(kNumberRows), RowName());

// ---------------------------------------------------------------------------------------------
// Numbers at the start of a longer text

struct PrefixRow {
    const char* name;
    std::string text;
    // Counts bytes from the start of text, including a sign.
    std::size_t length;  // of the number read; 0 when none starts the text
    double value;        // bit-exact, when length is not 0
};
void PrintTo(const PrefixRow& row, std::ostream* os) { *os << row.name; }

// The longest valid number wins, and characters that would need more to follow are given back. In
// "1e+ 2" the exponent has no digits, so the result is 1 with length 1. "infin" yields inf with
// length 3, while "-Infinity5" takes the sign and all eight letters, length 9. "1._5" keeps its
// point, because "1." is a number by itself.
const PrefixRow kPrefixRows[] = {
    {"number_before_space", "12.75 + 3", 5, 12.75},
    {"number_before_operator", "12+3", 2, 12},
    {"exponent_read", "3.5e-4)", 6, 3.5e-4},
    {"exponent_without_digits_left_out", "1e+ 2", 1, 1},
    {"exponent_letter_left_out", "2e", 1, 2},
    {"trailing_underscore_left_out", "1_", 1, 1},
    {"underscore_after_point_left_out", "1._5", 2, 1},
    {"second_point_left_out", "1.2.3", 3, 1.2},
    {"longest_word", "-Infinity5", 9, -kInf},
    {"shorter_word", "infin", 3, kInf},
    {"nan_before_parenthesis", "nan(1)", 3, kNaN},
    {"lone_sign", "+ 5", 0, 0},
    {"lone_point", ". 5", 0, 0},
    {"operator_word", "sqt", 0, 0},
    {"empty", "", 0, 0},
};

class NumberPrefix : public ::testing::TestWithParam<PrefixRow> {};

TEST_P(NumberPrefix, ReadsTheLongestNumber) {
    const PrefixRow& row = GetParam();
    const char* const first = row.text.data();
    const char* const last = first + row.text.size();
    double value = 0;
    // Without a number the returned pointer is first, giving a difference of 0. The cast makes
    // both sides signed, since subtracting pointers yields a signed type.
    EXPECT_EQ(infixtopost::read_number(first, last, value) - first, static_cast<std::ptrdiff_t>(row.length));
    EXPECT_EQ(infixtopost::skip_number(first, last) - first, static_cast<std::ptrdiff_t>(row.length));
    // With length 0 no number was read, so there is no value to compare.
    if (row.length != 0) {
        EXPECT_TRUE(SameDouble(value, row.value));
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberPrefix, ::testing::ValuesIn(kPrefixRows), RowName());

// The same numbers under locales whose decimal point or case rules differ from C's, and under
// the locale of the environment the test was started in ("" to setlocale), which the locale
// passes of .ci/run set. A locale that cannot be set fails: a skip would pass without testing.
class NumberUnderLocale : public ::testing::TestWithParam<const char*> {
  protected:
    // Runs after a failed test too. Otherwise the changed locale would leak into tests that run
    // later in the same process.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(NumberUnderLocale, ReadsAsInTheCLocale) {
    // setlocale returns null and leaves the locale as it was when the name is unknown, so going on
    // would repeat the test under the old locale.
    if (std::setlocale(LC_ALL, GetParam()) == nullptr) {
        // FAIL also returns from the test body, so none of the checks below run.
        FAIL() << "locale '" << GetParam()
               << "' is not generated on this machine (scripts/deps.sh test makes it)";
    }
    for (const NumberRow& row : kNumberRows) {
        // Adds the row's name to a failure message, as all rows share one test here.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(infixtopost::is_operand(row.token), row.accepted);
        if (row.accepted) {
            EXPECT_TRUE(SameDouble(infixtopost::number_value(row.token), row.value));
        }
    }
    EXPECT_TRUE(SameDouble(infixtopost::eval_postfix(infixtopost::InfixToPostFix("1.5 + 2.25 * INF")), kInf));
    // Needed beside the infinite result, which would hide lost fractions: if reading stopped at
    // the points, this sum would be 3 instead of 3.75.
    EXPECT_TRUE(SameDouble(infixtopost::eval_postfix(infixtopost::InfixToPostFix("1.5 + 2.25")), 3.75));
}

INSTANTIATE_TEST_SUITE_P(Numbers, NumberUnderLocale, ::testing::Values("de_DE.UTF-8", "tr_TR.UTF-8", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may not contain the hyphen or point of "de_DE.UTF-8",
                             // nor be empty. The first five characters, such as de_DE, are enough
                             // as long as no two locales in the list share them.
                             const std::string name = info.param;
                             return name.empty() ? std::string("environment") : name.substr(0, 5);
                         });

}  // namespace
