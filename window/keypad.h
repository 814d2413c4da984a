#pragma once

#include <QtCore/qnamespace.h>

#include <QKeySequence>
#include <QString>
#include <array>
#include <cstddef>

#include "glyphs.h"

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

// The keyboard shortcuts, in the order they are registered. A shortcut is built from
// its one-character text when `text` is set, otherwise from the key code `key` alone.
// Each hands `label` to the window's key entry; a key's screen-reader description and what a
// paste takes are read from here too.
struct KeyboardShortcut {
    const char* text;
    Qt::Key key;
    const char* label;  // UTF-8 key label
};

inline constexpr std::array<KeyboardShortcut, 29> kKeyboard{{
    {"0", Qt::Key_unknown, "0"},
    {"1", Qt::Key_unknown, "1"},
    {"2", Qt::Key_unknown, "2"},
    {"3", Qt::Key_unknown, "3"},
    {"4", Qt::Key_unknown, "4"},
    {"5", Qt::Key_unknown, "5"},
    {"6", Qt::Key_unknown, "6"},
    {"7", Qt::Key_unknown, "7"},
    {"8", Qt::Key_unknown, "8"},
    {"9", Qt::Key_unknown, "9"},
    {".", Qt::Key_unknown, "."},
    {"+", Qt::Key_unknown, "+"},
    {"-", Qt::Key_unknown, "-"},
    {"*", Qt::Key_unknown, glyph::times},
    {"/", Qt::Key_unknown, glyph::divide},
    {"%", Qt::Key_unknown, "%"},
    {"^", Qt::Key_unknown, glyph::power_key},
    {"(", Qt::Key_unknown, "("},
    {")", Qt::Key_unknown, ")"},
    {nullptr, Qt::Key_Comma, "."},
    {nullptr, Qt::Key_Exclam, "n!"},
    {nullptr, Qt::Key_S, glyph::root},
    {nullptr, Qt::Key_L, "ln"},
    {nullptr, Qt::Key_Enter, "="},
    {nullptr, Qt::Key_Return, "="},
    {nullptr, Qt::Key_Equal, "="},  // as other calculators take it, beside Enter
    {nullptr, Qt::Key_Backspace, "DEL"},
    {nullptr, Qt::Key_Escape, "C"},
    {nullptr, Qt::Key_Delete, "C"},
}};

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

// The keypad key each entry of the keyboard table types.
inline constexpr std::array<std::size_t, kKeyboard.size()> kKeyboardKeys = [] {
    std::array<std::size_t, kKeyboard.size()> keys{};
    for (std::size_t index = 0; index < kKeyboard.size(); ++index)
        keys[index] = keypad_index(kKeyboard[index].label);
    return keys;
}();
static_assert(
    [] {
        for (const std::size_t key : kKeyboardKeys)
            if (key >= kKeypad.size()) return false;
        return true;
    }(),
    "every keyboard shortcut types a keypad key");

inline const KeypadKey& keypad_key(const KeyboardShortcut& shortcut) {
    return kKeypad[kKeyboardKeys[std::size_t(&shortcut - kKeyboard.data())]];
}

// The key sequence a keyboard shortcut answers to.
inline QKeySequence key_sequence(const KeyboardShortcut& shortcut) {
    return shortcut.text ? QKeySequence(QString::fromLatin1(shortcut.text)) : QKeySequence(shortcut.key);
}

// The entry of the keyboard table that a key press types, or null. A press types an entry when
// its key is the entry's key with no modifier held; the keypad's modifier does not count. From a
// keyboard (`physical`, a press with its scan code) Shift may be held too, when it is what made
// the character ("+" as Shift+"=", "!" as Shift+"1"); not on the keypad, not for a letter (Shift+S
// types nothing) and not for a named key (Shift+Return does nothing). These are the rules by which
// Qt matches a key press to a one-key shortcut.
inline const KeyboardShortcut* typed_shortcut(int key, Qt::KeyboardModifiers modifiers, bool physical) {
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    modifiers &= ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const bool character = key >= Qt::Key_Space && key < Qt::Key_Escape;
    const bool letter = key >= Qt::Key_A && key <= Qt::Key_Z;
    const bool shift_made_it = physical && !keypad && character && !letter;
    if (modifiers != Qt::NoModifier && !(modifiers == Qt::ShiftModifier && shift_made_it)) return nullptr;
    // The table's key sequences, made once rather than parsed again at every key press.
    static const std::array<QKeySequence, kKeyboard.size()> sequences = [] {
        std::array<QKeySequence, kKeyboard.size()> made;
        for (std::size_t index = 0; index < kKeyboard.size(); ++index)
            made[index] = key_sequence(kKeyboard[index]);
        return made;
    }();
    const QKeySequence typed(key);
    for (std::size_t index = 0; index < kKeyboard.size(); ++index) {
        if (sequences[index] == typed) return &kKeyboard[index];
    }
    return nullptr;
}
