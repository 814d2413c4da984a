#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "evaluation_error.h"

// Bit-exact comparison of doubles, so that -0 differs from +0; any NaN matches any NaN.
inline ::testing::AssertionResult SameDouble(double actual, double expected) {
    if (std::isnan(actual) && std::isnan(expected)) return ::testing::AssertionSuccess();
    std::uint64_t a = 0;
    std::uint64_t e = 0;
    std::memcpy(&a, &actual, sizeof a);
    std::memcpy(&e, &expected, sizeof e);
    if (a == e) return ::testing::AssertionSuccess();
    char text[80];
    std::snprintf(text, sizeof text, "got %.17g, expected %.17g", actual, expected);
    return ::testing::AssertionFailure() << text;
}

// Checks that `call` fails with EvaluationError carrying exactly `message`; otherwise says what
// it returned or which message it carried.
template <class Call>
::testing::AssertionResult FailsWith(const Call& call, std::string_view message) {
    try {
        if constexpr (std::is_void_v<decltype(call())>) {
            call();
            return ::testing::AssertionFailure() << "no failure";
        } else {
            const auto result = call();
            return ::testing::AssertionFailure() << "no failure, got " << ::testing::PrintToString(result);
        }
    } catch (const EvaluationError& e) {
        if (e.what() == message) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "failed with \"" << e.what() << "\", expected \"" << message << '"';
    }
}

// Row names for INSTANTIATE_TEST_SUITE_P: every row struct has a `name` member.
struct RowName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& info) const {
        return info.param.name;
    }
};
