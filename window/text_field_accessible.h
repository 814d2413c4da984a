#pragma once

#include <QAccessibleInterface>

class QTextEdit;

namespace accessible {

// The interface screen readers get for a text widget: one text field, without objects of its own
// for its viewport and scroll bars. A read-only widget that typing edits (set_edited_by_typing)
// is told to be editable, so that a reader takes what a key inserts as that key's doing.
QAccessibleInterface* text_field_interface(QTextEdit* edit);

// Tells screen readers that typing edits `edit`, a read-only text widget that the window's keys
// write to.
void set_edited_by_typing(QTextEdit* edit);

}  // namespace accessible
