#pragma once

class QMainWindow;

namespace accessible {

// Lets screen readers reach the button in the top-right corner of `window`'s menu bar: Qt lists
// a menu bar's actions but not its corner widget, so the button is listed among the window's own
// children instead. It is shown as a plain push button whose press clicks it, even when it is
// checkable: its accessible name says what a press does, and a "checked" state would only
// contradict the name. Call once, right after the button is placed.
void list_corner_button(QMainWindow* window);

}  // namespace accessible
