#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <functional>

#include "keypad.h"

class QMenuBar;
class QWidget;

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
