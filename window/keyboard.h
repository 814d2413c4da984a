#pragma once

#include <QtCore/qnamespace.h>

#include <QKeySequence>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>

#include "glyphs.h"
#include "keypad.h"

class QMenuBar;
class QWidget;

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

// The window by keyboard: the typed keys of the keyboard table, whatever has the focus, and the
// focus around the menu bar.
namespace keyboard {

// An operation under keys of its own: a key press of one of `keys` runs `run`.
struct Command {
    QList<QKeySequence> keys;
    std::function<void()> run;
};

// Hands every key press of the keyboard table that reaches `window` (sent to the window itself, or
// from a widget inside that takes none) or one of `widgets` (the display, a key or the theme button
// with the focus, each of which gets it first) to `enter` as its keypad key, runs the command of
// any other that is one of `commands`' keys, and keeps those from going further: a focused button
// takes only Space, for a click. Presses held down repeat. Only the active window gets key presses,
// and a modal box or an open menu is a window of its own, so the keys act only while the window
// is active.
void hand_on_typed_keys(QWidget* window, const QList<QWidget*>& widgets,
                        std::function<void(const KeypadKey&)> enter, QList<Command> commands);

// Works `bar` by keyboard as the desktop expects and hands the focus back to `home` when it is
// left: Alt selects its first item (Qt's own handling, where the style has it); F10 does too where
// that is the desktop's convention (everywhere but macOS), and a second F10 leaves it; Escape
// leaves it for `home`, wherever the focus was before.
void watch_menu_bar(QMenuBar* bar, QWidget* home);

}  // namespace keyboard
