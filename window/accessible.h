#pragma once

class QAbstractButton;

namespace accessible {

// Shows `button` to screen readers as a plain push button whose press clicks it, although it is
// checkable: for a button whose accessible name already says what a press does, a "checked"
// state would only contradict the name. Call once per button, right after building it.
void present_as_push_button(QAbstractButton* button);

}  // namespace accessible
