#pragma once

#include <array>
#include <cstddef>

#include "glyphs.h"

// The keypad's keys: what each is called, what it writes and what it does; no Qt.

// What a key does. The entry rules, the button's class and the display-to-engine rewrite
// follow from a key's kind, symbol and token, so they list no keys of their own.
enum class KeyKind {
    digit,        // "0" to "9" and ".": appended as typed
    two_operand,  // "+", "-", "×", "÷", "%", "xʸ": continue a result; on an empty display a zero goes first
    postfix,      // "n!": one operand, written after it; on an empty display a zero goes first
    function,     // "ln": one operand, written before or after it
    root,         // "√": written "degree √ base"; the degree 2 goes in where none stands before it
    parenthesis,  // "(", ")"
    clear,        // "C": empties the display, a result included
    delete_last,  // "DEL": takes the last entry off the display, a result's last character included
    evaluate,     // "=": the window's "=" command
};

// One keypad key. The keys are listed, and created, row by row and left to right; a key's
// place in the list gives its place in the grid.
struct KeypadKey {
    const char* label;  // UTF-8, the button's text and what a click hands on
    const char* name;   // what a screen reader calls the key; it adds the keyboard keys typing it
    KeyKind kind;
    const char* symbol;  // written on the display; empty for the commands and "="
    const char* token;   // the engine's token for the symbol; empty where numbers are written as typed
};

inline constexpr int kKeypadColumns = 5;

// A digit key: its label is also its name and what it writes.
constexpr KeypadKey digit_key(const char* label) { return {label, label, KeyKind::digit, label, ""}; }

// One line a key, or a row's digits on one line.
// clang-format off
inline constexpr std::array<KeypadKey, 25> kKeypad{{
    {"C", "Clear", KeyKind::clear, "", ""},  // row 0
    {"DEL", "Delete last entry", KeyKind::delete_last, "", ""},
    {"(", "Open parenthesis", KeyKind::parenthesis, "(", "("},
    {")", "Close parenthesis", KeyKind::parenthesis, ")", ")"},
    {glyph::root, "Root", KeyKind::root, glyph::root, "sqt"},
    digit_key("7"), digit_key("8"), digit_key("9"),  // row 1
    {glyph::divide, "Divide", KeyKind::two_operand, glyph::divide, "/"},
    {"ln", "Natural logarithm", KeyKind::function, "ln", "ln"},
    digit_key("4"), digit_key("5"), digit_key("6"),  // row 2
    {glyph::times, "Multiply", KeyKind::two_operand, glyph::times, "*"},
    {"n!", "Factorial", KeyKind::postfix, "!", "fac"},
    digit_key("1"), digit_key("2"), digit_key("3"),  // row 3
    {"-", "Minus", KeyKind::two_operand, "-", "-"},
    {glyph::power_key, "Power", KeyKind::two_operand, "^", "^"},
    digit_key("0"),  // row 4
    {".", "Decimal point", KeyKind::digit, ".", ""},
    {"=", "Equals", KeyKind::evaluate, "", ""},
    {"+", "Plus", KeyKind::two_operand, "+", "+"},
    {"%", "Remainder", KeyKind::two_operand, "%", "%"},
}};
// clang-format on

// The `btnClass` property the style sheets select on: "number", "operator" or "control".
constexpr const char* button_class(KeyKind kind) {
    switch (kind) {
        case KeyKind::digit:
            return "number";
        case KeyKind::clear:
        case KeyKind::delete_last:
            return "control";
        default:
            return "operator";
    }
}

// The index in kKeypad of the key labelled `label`; kKeypad.size() for none. Compared when the
// tables are built, so that a key press reaches its key by identity.
constexpr std::size_t keypad_index(const char* label) {
    for (std::size_t index = 0; index < kKeypad.size(); ++index) {
        const char* a = kKeypad[index].label;
        const char* b = label;
        while (*a != '\0' && *a == *b) ++a, ++b;
        if (*a == *b) return index;
    }
    return kKeypad.size();
}
