#pragma once

#include <array>

#include <QtCore/qnamespace.h>

#include "glyphs.h"

// The 25 keypad keys, in the order they are created: label, grid position and the
// `btnClass` property the style sheets select on.
struct KeypadKey {
    const char* label;  // UTF-8
    int row;
    int column;
    const char* btn_class;
};

inline constexpr std::array<KeypadKey, 25> kKeypad{{
    {"C", 0, 0, "control"},       {"DEL", 0, 1, "control"},    {"(", 0, 2, "operator"},
    {")", 0, 3, "operator"},      {glyph::root, 0, 4, "operator"},
    {"7", 1, 0, "number"},        {"8", 1, 1, "number"},       {"9", 1, 2, "number"},
    {glyph::divide, 1, 3, "operator"}, {"ln", 1, 4, "operator"},
    {"4", 2, 0, "number"},        {"5", 2, 1, "number"},       {"6", 2, 2, "number"},
    {glyph::times, 2, 3, "operator"},  {"n!", 2, 4, "operator"},
    {"1", 3, 0, "number"},        {"2", 3, 1, "number"},       {"3", 3, 2, "number"},
    {"-", 3, 3, "operator"},      {glyph::power_key, 3, 4, "operator"},
    {"0", 4, 0, "number"},        {".", 4, 1, "number"},       {"=", 4, 2, "operator"},
    {"+", 4, 3, "operator"},      {"%", 4, 4, "operator"},
}};

// The keyboard shortcuts, in the order they are registered. A shortcut is built from
// its one-character text when `text` is set, otherwise from the key code `key` alone.
// Each hands `label` to the window's key entry.
struct KeyboardShortcut {
    const char* text;
    Qt::Key key;
    const char* label;  // UTF-8 key label
};

inline constexpr std::array<KeyboardShortcut, 28> kKeyboard{{
    {"0", Qt::Key_unknown, "0"}, {"1", Qt::Key_unknown, "1"}, {"2", Qt::Key_unknown, "2"},
    {"3", Qt::Key_unknown, "3"}, {"4", Qt::Key_unknown, "4"}, {"5", Qt::Key_unknown, "5"},
    {"6", Qt::Key_unknown, "6"}, {"7", Qt::Key_unknown, "7"}, {"8", Qt::Key_unknown, "8"},
    {"9", Qt::Key_unknown, "9"}, {".", Qt::Key_unknown, "."}, {"+", Qt::Key_unknown, "+"},
    {"-", Qt::Key_unknown, "-"}, {"*", Qt::Key_unknown, glyph::times},
    {"/", Qt::Key_unknown, glyph::divide}, {"%", Qt::Key_unknown, "%"},
    {"^", Qt::Key_unknown, glyph::power_key}, {"(", Qt::Key_unknown, "("},
    {")", Qt::Key_unknown, ")"},
    {nullptr, Qt::Key_Comma, "."},
    {nullptr, Qt::Key_Exclam, "n!"},
    {nullptr, Qt::Key_S, glyph::root},
    {nullptr, Qt::Key_L, "ln"},
    {nullptr, Qt::Key_Enter, "="},
    {nullptr, Qt::Key_Return, "="},
    {nullptr, Qt::Key_Backspace, "DEL"},
    {nullptr, Qt::Key_Escape, "C"},
    {nullptr, Qt::Key_Delete, "C"},
}};
