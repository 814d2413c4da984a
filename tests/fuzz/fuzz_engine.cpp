// Arbitrary bytes through the whole "=" pipeline after the display rewrite: conversion to
// postfix, evaluation, result text. EvaluationError is the only failure allowed; anything else
// (another exception, a crash, a sanitizer report, a hang) is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "evaluation_error.h"
#include "format.h"
#include "infixtopost.h"

namespace {

constexpr bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A postfix string is tokens each followed by exactly one space, never a parenthesis,
// every token a number or an operator.
bool is_postfix(std::string_view postfix) {
    std::size_t start = 0;
    while (start < postfix.size()) {
        const std::size_t space = postfix.find(' ', start);
        if (space == std::string_view::npos || space == start) return false;
        const std::string_view token = postfix.substr(start, space - start);
        for (char c : token) {
            if (is_space(c)) return false;
        }
        if (!infixtopost::is_operand(token) && !infixtopost::is_operator(token)) return false;
        start = space + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The evaluator takes any text, not only what the conversion emits.
    try {
        infixtopost::eval_postfix(input);
    } catch (const EvaluationError&) {
    }

    std::string postfix;
    try {
        postfix = infixtopost::InfixToPostFix(input);
    } catch (const EvaluationError&) {
        return 0;
    }
    if (!is_postfix(postfix)) std::abort();
    try {
        const double value = infixtopost::eval_postfix(postfix);
        const std::string text = format::result_text(value);
        if (!infixtopost::is_operand(text)) std::abort();
    } catch (const EvaluationError&) {
    }
    return 0;
}
