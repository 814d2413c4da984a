#pragma once

#include <QtCore/qnamespace.h>

#include <QKeySequence>
#include <QList>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <tuple>
#include <type_traits>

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

// Keys that type an operator's own sign rather than its ASCII stand-in: the keysyms division
// and multiply, which several layouts and the numeric keypads of some keyboards have, and the
// minus sign. Each types the operator as its key in the keyboard table does; a key's screen-reader
// description names the table's keys only.
inline constexpr std::array<KeyboardShortcut, 3> kSignKeys{{
    {glyph::divide, Qt::Key_unknown, glyph::divide},
    {glyph::times, Qt::Key_unknown, glyph::times},
    {"\u2212", Qt::Key_unknown, "-"},  // − the minus sign
}};

// The keypad key each entry of a table of shortcuts types.
template <std::size_t size>
constexpr std::array<std::size_t, size> keypad_keys_of(const std::array<KeyboardShortcut, size>& table) {
    std::array<std::size_t, size> keys{};
    for (std::size_t index = 0; index < size; ++index) keys[index] = keypad_index(table[index].label);
    return keys;
}
inline constexpr std::array<std::size_t, kKeyboard.size()> kKeyboardKeys = keypad_keys_of(kKeyboard);
inline constexpr std::array<std::size_t, kSignKeys.size()> kSignKeysKeys = keypad_keys_of(kSignKeys);
static_assert(
    [] {
        for (const std::size_t key : kKeyboardKeys)
            if (key >= kKeypad.size()) return false;
        for (const std::size_t key : kSignKeysKeys)
            if (key >= kKeypad.size()) return false;
        return true;
    }(),
    "every keyboard shortcut types a keypad key");

// `shortcut` is an entry of kKeyboard or kSignKeys.
inline const KeypadKey& keypad_key(const KeyboardShortcut& shortcut) {
    const bool sign = &shortcut >= kSignKeys.data() && &shortcut < kSignKeys.data() + kSignKeys.size();
    return sign ? kKeypad[kSignKeysKeys[std::size_t(&shortcut - kSignKeys.data())]]
                : kKeypad[kKeyboardKeys[std::size_t(&shortcut - kKeyboard.data())]];
}

// The key sequence a keyboard shortcut answers to.
inline QKeySequence key_sequence(const KeyboardShortcut& shortcut) {
    return shortcut.text ? QKeySequence(QString::fromUtf8(shortcut.text)) : QKeySequence(shortcut.key);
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
    // The tables' key sequences, made once rather than parsed again at every key press.
    static const auto sequences_of = [](const auto& table) {
        std::array<QKeySequence, std::tuple_size_v<std::decay_t<decltype(table)>>> made;
        for (std::size_t index = 0; index < table.size(); ++index) made[index] = key_sequence(table[index]);
        return made;
    };
    static const auto sequences = sequences_of(kKeyboard);
    static const auto sign_sequences = sequences_of(kSignKeys);
    const QKeySequence typed(key);
    for (std::size_t index = 0; index < kKeyboard.size(); ++index) {
        if (sequences[index] == typed) return &kKeyboard[index];
    }
    for (std::size_t index = 0; index < kSignKeys.size(); ++index) {
        if (sign_sequences[index] == typed) return &kSignKeys[index];
    }
    return nullptr;
}

// The window by keyboard: the typed keys of the keyboard table, whatever has the focus, and the
// focus around the menu bar.
namespace keyboard {

// An operation under keys of its own: a key press of one of `keys` runs `run`. One that `edits`
// the display takes the focus there first, as a typed key does.
struct Command {
    QList<QKeySequence> keys;
    std::function<void()> run;
    bool edits = true;
};

// Hands every key press of the keyboard table that reaches `window` (sent to the window itself, or
// from a widget inside that takes none), `home` or one of `widgets` (a key or the theme button
// with the focus, each of which gets it first) to `enter` as its keypad key, runs the command of
// any other that is one of `commands`' keys, and keeps those from going further: a focused button
// takes only Space, for a click. A key typed on one of `widgets` first gives the focus to `home`,
// so that a screen reader follows the change to where it shows. Presses held down repeat. Only the
// active window gets key presses, and a modal box or an open menu is a window of its own, so the
// keys act only while the window is active.
void hand_on_typed_keys(QWidget* window, QWidget* home, const QList<QWidget*>& widgets,
                        std::function<void(const KeypadKey&)> enter, QList<Command> commands);

// Works `bar` by keyboard as the desktop expects and hands the focus back to `home` when it is
// left: Alt selects its first item (Qt's own handling, where the style has it); F10 does too where
// that is the desktop's convention (everywhere but macOS), and a second F10 leaves it; Escape
// leaves it for `home`, wherever the focus was before.
void watch_menu_bar(QMenuBar* bar, QWidget* home);

}  // namespace keyboard
