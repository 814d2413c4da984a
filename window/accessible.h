#pragma once

#include <QString>

#include "keyboard.h"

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

// Call before a box or dialog is made and once it is gone. Qt 5 gives a new accessible object the
// number of the object made last when that one is gone, as the objects of a closed box are: a
// screen reader still holds the old object's name and role under that number, and takes the new
// object for the old one (it reads a second box without its message, and the menu bar's first
// item after a box as an alert). A placeholder takes that number, so the objects made next get
// numbers never used. Nothing to do on Qt 6, which never hands a number out twice.
void keep_numbers_fresh();

// Has screen readers speak `text`, which replaced the display's text whole: a result of "=", or the
// expression a paste, an undo or a redo left. The inserted text alone is spoken by readers that
// speak what Return or a Ctrl command inserts (Orca 43); newer ones (Orca 48) speak no such
// insertion, so where Qt has announcements (6.8 and later) the text is announced too.
void announce_replaced_text(QWidget* window, const QString& text);

// Has screen readers speak `text`, the display's new text after Space on a focused key: the display's
// own notices reach no reader while a key has the focus. Qt 6.8 and later tell it through
// announce_replaced_text, Qt 6 before that by a notification; Qt 5 has no way to tell it.
void announce_from_key(QWidget* window, const QString& text);

// A keyboard key as a screen reader names it: Qt's name for the shortcut's key sequence, with the
// characters Qt names by themselves spelled as words ("slash") and its short forms written out.
QString key_name(const KeyboardShortcut& shortcut);

// What a screen reader adds to the name of the keypad key labelled `label`: the keyboard keys
// typing it, in the keyboard table's order ("Key: Escape or Delete").
QString key_description(const QString& label);

}  // namespace accessible
