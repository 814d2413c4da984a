/*
 * Checks the arithmetic functions beneath the expression engine, including how they treat
 * infinities, NaN, signed zeros and overflow. One table drives the operations on doubles through a
 * common function pointer type and expects either a bit-exact result or a failure message. A
 * second table follows a factorial through its stages: mathlib::fac builds an object, which is
 * then asked for its digits, whether it is too large, and its nearest double. Negative input fails
 * in the first stage, an oversized result only in the last.
 */
#include "mathlib.h"

#include <gtest/gtest.h>

#include <limits>

#include "expectations.h"

namespace {

// Serves both as operand and as expected result, with either sign.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

using Binary = double (*)(double, double);

// Gives the one-operand ln the two-operand shape of Binary, so that it fits the same table. The
// second argument is ignored, and its rows pass 0 there.
double ln_of_first(double a, double) { return mathlib::ln(a); }

// One row per call: either a bit-exact result or the exact failure message.
struct OperationRow {
    const char* name;
    // The type of this field picks the version taking two doubles, should a function name in the
    // table be overloaded.
    Binary operation;
    // For sqt this is the base and b is the degree, so sqt(8, 3) is 2. Postfix text has them the
    // other way round, as "3 8 sqt ".
    double a;
    double b;
    // A filler of 0 in rows that expect a failure.
    double expected;
    const char* error;  // nullptr when the call succeeds
};
void PrintTo(const OperationRow& row, std::ostream* os) { *os << row.name; }

// Failure messages of the power chosen by this engine.
constexpr const char* kNoRealPower = "Power has no real result";
// For a negative base whose degree is fractional and whose reciprocal is no whole number: -32 with
// degree 2.5 means an exponent of 0.4. Degree 0.5 is fine, because its reciprocal is 2 and (-2)^2
// is 4.
constexpr const char* kNoRealRoot = "Root has no real result";
// Shared by pow and sqt, since a root of negative degree is a negative power: sqt(0, -2) stands
// for 0^(-1/2). Negative zero counts as zero.
constexpr const char* kZeroToNegative = "Zero cannot be raised to a negative power";
// Used by pow and sqt when finite operands give a result too large for a double, while add, mul
// and div return infinity in that case. An infinite exponent is a different matter: the reciprocal
// of the degree 1e-320 is already infinite, so sqt(2, 1e-320) returns infinity without failing.
// Underflow is not a failure either, and 2^-1080 is 0.
constexpr const char* kOutOfRange = "Result is out of range";
// Applies to negative even degrees too, such as -2.
constexpr const char* kEvenRoot = "Even root of negative number is not real";
// Reported for 0 and for -0.0.
constexpr const char* kZeroDegree = "Root degree cannot be zero";
// Minus infinity and both zeros fall under this message, but NaN does not: its logarithm is NaN.
constexpr const char* kLnDomain = "a cannot be less than 0 OR == 0";

// mod takes the sign of the divisor, because the quotient is rounded down: -7 / 3 becomes -3, and
// -7 + 9 leaves 2. A zero remainder takes that sign as well, so mod(6, -3) is -0.0. With an
// infinite divisor, a dividend of the same sign comes back unchanged, and one of opposite sign
// gives the divisor itself. For pow, 2^1023 is the last power of two a double can hold, so 2^1024
// marks the start of the failures.
const OperationRow kOperationRows[] = {
    {"add_overflows_to_infinity", mathlib::add, 1e308, 1e308, kInf, nullptr},
    {"add_rounds_to_nearest", mathlib::add, 0.1, 0.2, 0.30000000000000004, nullptr},
    {"add_inf_and_minus_inf_is_nan", mathlib::add, kInf, -kInf, kNaN, nullptr},
    {"sub_negative_result", mathlib::sub, 5, 8, -3, nullptr},
    {"sub_order_matters", mathlib::sub, 8, 5, 3, nullptr},
    {"mul_overflows_to_infinity", mathlib::mul, 1e308, 10, kInf, nullptr},
    {"mul_keeps_negative_zero", mathlib::mul, -0.0, 5, -0.0, nullptr},
    {"mul_zero_times_inf_is_nan", mathlib::mul, 0, kInf, kNaN, nullptr},

    {"div_exact", mathlib::div, 7, 2, 3.5, nullptr},
    {"div_rounded", mathlib::div, 10, 3, 3.3333333333333335, nullptr},
    {"div_overflows_to_infinity", mathlib::div, 1e308, 0.1, kInf, nullptr},
    {"div_by_infinity_is_zero", mathlib::div, 5, kInf, 0, nullptr},
    {"div_inf_by_inf_is_nan", mathlib::div, kInf, kInf, kNaN, nullptr},
    {"div_by_nan_is_nan", mathlib::div, 1, kNaN, kNaN, nullptr},
    {"div_by_zero_fails", mathlib::div, 1, 0, 0, ""},
    {"div_by_negative_zero_fails", mathlib::div, 1, -0.0, 0, ""},
    {"div_zero_by_zero_fails", mathlib::div, 0, 0, 0, ""},

    {"mod_both_positive", mathlib::mod, 7, 3, 1, nullptr},
    {"mod_negative_dividend", mathlib::mod, -7, 3, 2, nullptr},
    {"mod_negative_divisor", mathlib::mod, 7, -3, -2, nullptr},
    {"mod_both_negative", mathlib::mod, -7, -3, -1, nullptr},
    {"mod_zero_takes_negative_divisor_sign", mathlib::mod, 6, -3, -0.0, nullptr},
    {"mod_zero_takes_positive_divisor_sign", mathlib::mod, -6, 3, 0.0, nullptr},
    {"mod_fraction", mathlib::mod, 2.5, 2, 0.5, nullptr},
    {"mod_fraction_negative_divisor", mathlib::mod, 5.5, -2, -0.5, nullptr},
    {"mod_infinite_divisor_keeps_dividend", mathlib::mod, 5, kInf, 5, nullptr},
    {"mod_infinite_divisor_negative_dividend", mathlib::mod, -5, kInf, kInf, nullptr},
    {"mod_infinite_negative_divisor", mathlib::mod, 5, -kInf, -kInf, nullptr},
    {"mod_infinite_dividend_is_nan", mathlib::mod, kInf, 5, kNaN, nullptr},
    {"mod_nan_divisor_is_nan", mathlib::mod, 5, kNaN, kNaN, nullptr},
    {"mod_large_exact_remainder", mathlib::mod, 1e300, 7, 1, nullptr},
    {"mod_by_zero_fails", mathlib::mod, 5, 0, 0, ""},
    {"mod_by_negative_zero_fails", mathlib::mod, 5, -0.0, 0, ""},

    {"pow_integer", mathlib::pow, 2, 10, 1024, nullptr},
    {"pow_negative_base_odd_exponent", mathlib::pow, -2, 3, -8, nullptr},
    {"pow_zero_to_zero", mathlib::pow, 0, 0, 1, nullptr},
    {"pow_negative_exponent", mathlib::pow, -8, -1, -0.125, nullptr},
    {"pow_square_root", mathlib::pow, 4, 0.5, 2, nullptr},
    {"pow_largest_power_of_two", mathlib::pow, 2, 1023, 8.98846567431158e307, nullptr},
    {"pow_underflow_is_zero", mathlib::pow, 2, -1080, 0, nullptr},
    {"pow_infinite_base_negative_exponent", mathlib::pow, kInf, -1, 0, nullptr},
    {"pow_minus_infinity_odd_exponent", mathlib::pow, -kInf, 3, -kInf, nullptr},
    {"pow_minus_infinity_negative_odd_exponent", mathlib::pow, -kInf, -3, -0.0, nullptr},
    {"pow_minus_infinity_even_exponent", mathlib::pow, -kInf, 2, kInf, nullptr},
    {"pow_nan_to_zero_is_one", mathlib::pow, kNaN, 0, 1, nullptr},
    {"pow_one_to_nan_is_one", mathlib::pow, 1, kNaN, 1, nullptr},
    {"pow_nan_exponent_is_nan", mathlib::pow, 2, kNaN, kNaN, nullptr},
    {"pow_minus_one_to_infinity", mathlib::pow, -1, kInf, 1, nullptr},
    {"pow_large_base_to_infinity", mathlib::pow, 2, kInf, kInf, nullptr},
    {"pow_small_base_to_infinity", mathlib::pow, 0.5, kInf, 0, nullptr},
    {"pow_small_base_to_minus_infinity", mathlib::pow, -0.5, -kInf, kInf, nullptr},
    {"pow_large_base_to_minus_infinity", mathlib::pow, 3, -kInf, 0, nullptr},
    {"pow_negative_base_fraction_fails", mathlib::pow, -8, 0.3333333333333333, 0, kNoRealPower},
    {"pow_negative_base_half_fails", mathlib::pow, -2, 0.5, 0, kNoRealPower},
    {"pow_zero_negative_exponent_fails", mathlib::pow, 0, -1, 0, kZeroToNegative},
    {"pow_negative_zero_negative_exponent_fails", mathlib::pow, -0.0, -1, 0, kZeroToNegative},
    {"pow_overflow_fails", mathlib::pow, 10, 400, 0, kOutOfRange},
    {"pow_two_to_1024_fails", mathlib::pow, 2, 1024, 0, kOutOfRange},
    {"pow_negative_overflow_fails", mathlib::pow, -1e308, 3, 0, kOutOfRange},

    {"sqt_cube_root", mathlib::sqt, 8, 3, 2, nullptr},
    {"sqt_cube_root_27", mathlib::sqt, 27, 3, 3, nullptr},
    {"sqt_square_root", mathlib::sqt, 9, 2, 3, nullptr},
    {"sqt_square_root_of_two", mathlib::sqt, 2, 2, 1.4142135623730951, nullptr},
    {"sqt_odd_root_of_negative", mathlib::sqt, -8, 3, -2, nullptr},
    {"sqt_odd_root_of_negative_27", mathlib::sqt, -27, 3, -3, nullptr},
    {"sqt_negative_odd_degree", mathlib::sqt, -8, -3, -0.5, nullptr},
    {"sqt_negative_degree", mathlib::sqt, 4, -2, 0.5, nullptr},
    {"sqt_fractional_degree", mathlib::sqt, 16, 0.5, 256, nullptr},
    {"sqt_half_degree_negative_base_squares", mathlib::sqt, -2, 0.5, 4, nullptr},
    {"sqt_quarter_degree_negative_base", mathlib::sqt, -2, 0.25, 16, nullptr},
    // 1 / 0.3333333333333333 rounds to exactly 3: an odd power, keeping the sign.
    {"sqt_third_degree_negative_base_cubes", mathlib::sqt, -8, 0.3333333333333333, -512, nullptr},
    {"sqt_fractional_degree_negative_base_fails", mathlib::sqt, -32, 2.5, 0, kNoRealRoot},
    {"sqt_of_zero", mathlib::sqt, 0, 2, 0, nullptr},
    {"sqt_infinite_degree", mathlib::sqt, 5, kInf, 1, nullptr},
    {"sqt_infinite_degree_negative_base", mathlib::sqt, -5, kInf, -1, nullptr},
    {"sqt_tiny_degree_overflows_exponent", mathlib::sqt, 2, 1e-320, kInf, nullptr},
    {"sqt_nan_degree_negative_base", mathlib::sqt, -8, kNaN, kNaN, nullptr},
    {"sqt_even_root_of_negative_fails", mathlib::sqt, -8, 2, 0, kEvenRoot},
    {"sqt_negative_even_root_of_negative_fails", mathlib::sqt, -8, -2, 0, kEvenRoot},
    {"sqt_degree_zero_fails", mathlib::sqt, 5, 0, 0, kZeroDegree},
    {"sqt_degree_negative_zero_fails", mathlib::sqt, 5, -0.0, 0, kZeroDegree},
    {"sqt_zero_base_negative_degree_fails", mathlib::sqt, 0, -2, 0, kZeroToNegative},
    {"sqt_overflow_fails", mathlib::sqt, 1e300, 0.1, 0, kOutOfRange},
    {"sqt_negative_overflow_fails", mathlib::sqt, -1e300, 0.1, 0, kOutOfRange},

    {"ln_of_one", ln_of_first, 1, 0, 0, nullptr},
    {"ln_of_five", ln_of_first, 5, 0, 1.6094379124341003, nullptr},
    {"ln_of_e", ln_of_first, 2.718281828459045, 0, 1, nullptr},
    {"ln_of_subnormal", ln_of_first, 1e-320, 0, -736.8272408909739, nullptr},
    {"ln_of_infinity", ln_of_first, kInf, 0, kInf, nullptr},
    {"ln_of_nan", ln_of_first, kNaN, 0, kNaN, nullptr},
    {"ln_of_zero_fails", ln_of_first, 0, 0, 0, kLnDomain},
    {"ln_of_negative_zero_fails", ln_of_first, -0.0, 0, 0, kLnDomain},
    {"ln_of_negative_fails", ln_of_first, -1, 0, 0, kLnDomain},
    {"ln_of_minus_infinity_fails", ln_of_first, -kInf, 0, 0, kLnDomain},
};

class Operation : public ::testing::TestWithParam<OperationRow> {};

TEST_P(Operation, GivesResultOrFailure) {
    const OperationRow& row = GetParam();
    // Decided by error, because an expected value of 0 is also a valid result, as in ln(1).
    if (row.error == nullptr) {
        // Tells -0.0 from 0.0, which the mod and mul rows rely on and which == would not notice.
        EXPECT_TRUE(SameDouble(row.operation(row.a, row.b), row.expected));
        return;
    }
    // The call sits in a lambda so that its failure happens inside FailsWith.
    EXPECT_TRUE(FailsWith([&] { return row.operation(row.a, row.b); }, row.error));
}

INSTANTIATE_TEST_SUITE_P(Mathlib, Operation, ::testing::ValuesIn(kOperationRows), RowName());

// fac: the exact digits, the nearest double, or the failure.
struct FactorialRow {
    const char* name;
    // A 64-bit integer on purpose: a double would select the version of fac that fails for each
    // value tested at the end of this section.
    std::int64_t n;
    // One row, for 120, leaves this null although fac succeeds, which skips the comparison of
    // digits.
    const char* digits;  // exact n!, "too large", or nullptr when fac fails
    double nearest;      // the double nearest to n!, for exact rows
    const char* error;   // message of fac, or of the conversion to double for "too large"
};
void PrintTo(const FactorialRow& row, std::ostream* os) { *os << row.name; }

// The neighbouring literals join into one string of 307 digits. 170! is about 7.3e306 and the last
// factorial within the range of a double, whose limit is about 1.8e308; 171! is about 1.2e309.
constexpr const char* k170Factorial =
    "7257415615307998967396728211129263114716991681296451376543577798900561843401706157852350749242617459"
    "5114909912378385207766660225654427530253289007732075109024004302800582956039666125996582571043985582"
    "9425756896631343961226257109494680671120556888045719334021266145280000000000000000000000000000000000"
    "0000000";
// Comes from to_double, not from fac, which accepts 171 and returns an object.
constexpr const char* kTooLarge = "Factorial is too large to be held as a double";

// 20! is the last factorial that fits in 64 signed bits, so the rows from 22 on need wider
// arithmetic. 25! and 28! have more significant bits than a double holds, which makes their rows
// tests of rounding. The rows for a billion and for the largest 64-bit value could not finish if
// the product were really multiplied out.
const FactorialRow kFactorialRows[] = {
    {"zero", 0, "1", 1, nullptr},
    {"one", 1, "1", 1, nullptr},
    {"five", 5, "120", 120, nullptr},
    {"twenty", 20, "2432902008176640000", 2432902008176640000.0, nullptr},
    {"twenty_two", 22, "1124000727777607680000", 1.1240007277776077e21, nullptr},
    {"twenty_five_rounds_to_nearest", 25, "15511210043330985984000000", 1.5511210043330986e25, nullptr},
    {"twenty_eight_rounds_to_nearest", 28, "304888344611713860501504000000", 3.0488834461171387e29, nullptr},
    {"one_twenty_rounds_to_nearest", 120, nullptr, 6.689502913449127e198, nullptr},
    {"largest_exact", 170, k170Factorial, 7.257415615307999e306, nullptr},
    {"first_too_large", 171, "too large", 0, kTooLarge},
    {"huge_is_too_large", 1000000000, "too large", 0, kTooLarge},
    {"int64_max_is_too_large", std::numeric_limits<std::int64_t>::max(), "too large", 0, kTooLarge},
    {"negative_fails", -1, nullptr, 0, "Factorial is not defined for negative numbers"},
    {"int64_min_fails", std::numeric_limits<std::int64_t>::min(), nullptr, 0,
     "Factorial is not defined for negative numbers"},
};

class Fac : public ::testing::TestWithParam<FactorialRow> {};

TEST_P(Fac, GivesExactValueNearestDoubleOrFailure) {
    const FactorialRow& row = GetParam();
    // Both conditions are needed. A null digits alone also occurs in the row for 120, where fac
    // succeeds and the nearest double still has to be checked.
    if (row.digits == nullptr && row.error != nullptr) {
        EXPECT_TRUE(FailsWith([&] { mathlib::fac(row.n); }, row.error));
        return;
    }
    // A factorial too large for a double must be found so without computing its digits: a fault
    // there runs into the test's time limit (see tests/engine/CMakeLists.txt).
    const mathlib::Factorial f = mathlib::fac(row.n);
    // Rows past the limit take part as well: to_string then returns the words "too large" in place
    // of digits.
    if (row.digits != nullptr) {
        EXPECT_EQ(f.to_string(), row.digits);
    }
    if (row.error == nullptr) {
        EXPECT_FALSE(f.is_too_large());
        // The expected double is the correctly rounded value of the exact factorial. Multiplying
        // doubles step by step could round several times and end on a neighbour.
        EXPECT_TRUE(SameDouble(f.to_double(), row.nearest));
        return;
    }
    // The object reports its size without failing, so a caller can ask before it converts.
    EXPECT_TRUE(f.is_too_large());
    // Conversion fails instead of returning infinity, in contrast to the overflow of add or mul.
    EXPECT_TRUE(FailsWith([&] { return f.to_double(); }, row.error));
}

INSTANTIATE_TEST_SUITE_P(Mathlib, Fac, ::testing::ValuesIn(kFactorialRows), RowName());

// The version of fac taking a double rejects whole values such as 5.0 too. If it did not exist, a
// double argument would convert silently to an integer and 2.5 would be treated as 2. A caller
// holding a double therefore has to check and convert it before calling fac.
TEST(Mathlib, FacOfDoubleFailsWhateverItsValue) {
    // The values cover a whole number, zero and a fraction. The streamed text names the one that
    // failed, as all three share a single test.
    for (const double n : {5.0, 0.0, 2.5}) {
        EXPECT_TRUE(FailsWith([&] { mathlib::fac(n); }, "n must be an integer")) << "for " << n;
    }
}

}  // namespace
