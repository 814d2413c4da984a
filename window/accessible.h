#pragma once

#include <QString>

#include "keypad.h"

class QWidget;

// What screen readers are told about the window beyond what Qt's own interfaces say.
namespace accessible {

// Installs the interfaces that let screen readers reach the button in the top-right corner of a
// main window's menu bar: Qt lists a menu bar's actions but not its corner widget, so the button
// is listed among the window's own children instead. It is shown as a plain push button whose
// press clicks it, even when it is checkable: its accessible name says what a press does, and a
// "checked" state would only contradict the name. Call before the window builds its widgets, so
// that Qt asks these interfaces first for each of them.
void install_interfaces();

// Has screen readers speak `message` once, without moving the focus, for a change that `window`
// shows but no focused object tells: the window's announcement where Qt has one (6.8 and later);
// on Qt 6 before that, a notification of the window without pixels, named `message`, which shows.
// Qt 5 has no way to tell it.
void announce(QWidget* window, const QString& message);

// Call before a box or dialog is made. Qt 5 gives a new accessible object the number of the
// object made last when that one is gone, as a box closed since is: a screen reader still holds
// the old object's name and role under that number, and takes the new box's message for the old
// box (it reads a second box without its message). A placeholder takes that number, so the new
// box's objects get numbers never used. Nothing to do on Qt 6, which never hands a number out twice.
void before_new_window();

// Has screen readers speak a result that "=" put on the display. The inserted text alone is spoken
// by readers that speak what a Return inserts (Orca 43); newer ones (Orca 48) speak no insertion
// after Return, so where Qt has announcements (6.8 and later) the result is announced too.
void announce_result(QWidget* window, const QString& result);

// A keyboard key as a screen reader names it: Qt's name for the shortcut's key sequence, with the
// characters Qt names by themselves spelled as words ("slash") and its short forms written out.
QString key_name(const KeyboardShortcut& shortcut);

// What a screen reader adds to the name of the keypad key labelled `label`: the keyboard keys
// typing it, in the keyboard table's order ("Key: Escape or Delete").
QString key_description(const QString& label);

}  // namespace accessible
