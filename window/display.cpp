#include "display.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "fit.h"
#include "metrics.h"
#include "text_field_accessible.h"

CalculatorDisplay::CalculatorDisplay(QWidget* parent)
    : QTextEdit(parent),
      pastes_selection(QGuiApplication::clipboard()->supportsSelection()),
      built_document_margin(document()->documentMargin()) {
    setReadOnly(true);
    // Nothing is ever undone here; an undo history would keep a copy of every text shown.
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAlignment(Qt::AlignRight);
    setAccessibleName(QStringLiteral("Expression"));
    accessible::set_edited_by_typing(this);
    draw_at(1);
}

void CalculatorDisplay::draw_at(double factor) {
    setFixedHeight(fit::scaled(metrics::kDisplayHeight, factor));
    setFont(metrics::window_font(metrics::kDisplayFontPoints, factor));
    document()->setDocumentMargin(factor < 1 ? built_document_margin * factor : built_document_margin);
}

template <class Edit>
void CalculatorDisplay::replace(int position, const QString& removed, const QString& inserted, Edit edit) {
    if (!QAccessible::isActive()) {
        edit();
        return;
    }
    {
        // The document's signals carry the text widget's own notices of the edit.
        const QSignalBlocker quiet(document());
        edit();
    }
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent removal(this, position, removed);
        QAccessible::updateAccessibility(&removal);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent insertion(this, position, inserted);
        QAccessible::updateAccessibility(&insertion);
    }
}

void CalculatorDisplay::show_text(const QString& text, bool align_left, bool whole) {
    const QString shown = toPlainText();
    int kept = 0;
    if (!whole) {
        const int common = int(std::min(shown.size(), text.size()));
        while (kept < common && shown[kept] == text[kept]) ++kept;
        // A character outside the BMP is kept or replaced whole.
        if (kept > 0 && text[kept - 1].isHighSurrogate()) --kept;
    }
    const QString inserted = text.mid(kept);
    const Qt::Alignment alignment = align_left ? Qt::AlignLeft : Qt::AlignRight;
    replace(kept, shown.mid(kept), inserted, [&] {
        // One edit replaces the end and sets the alignment, so the line is laid out once.
        QTextCursor edit(document());
        edit.beginEditBlock();
        edit.setPosition(kept);
        edit.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        edit.insertText(inserted);
        QTextBlockFormat format = edit.blockFormat();
        if (format.alignment() != alignment) {
            format.setAlignment(alignment);
            edit.setBlockFormat(format);
        }
        edit.endEditBlock();
    });

    QTextCursor cursor = textCursor();
    cursor.movePosition(align_left ? QTextCursor::Start : QTextCursor::End);
    setTextCursor(cursor);
}

void CalculatorDisplay::clear_text() {
    replace(0, toPlainText(), QString(), [this] { clear(); });
}

void CalculatorDisplay::focusInEvent(QFocusEvent* event) {
    // With a screen reader the arrow keys, Home and End move a caret through the text, which the
    // reader reads as it moves; the typed keys are none of these. Without one, nothing changes:
    // no caret, and those keys scroll.
    if (QAccessible::isActive() && !(textInteractionFlags() & Qt::TextSelectableByKeyboard))
        setTextInteractionFlags(textInteractionFlags() | Qt::TextSelectableByKeyboard);
    QTextEdit::focusInEvent(event);
}

bool CalculatorDisplay::is_paste_click(QMouseEvent* event) const {
    return pastes_selection && event->button() == Qt::MiddleButton;
}

void CalculatorDisplay::mousePressEvent(QMouseEvent* event) {
    if (!is_paste_click(event)) return QTextEdit::mousePressEvent(event);
    emit middle_clicked();
}

void CalculatorDisplay::mouseReleaseEvent(QMouseEvent* event) {
    if (!is_paste_click(event)) QTextEdit::mouseReleaseEvent(event);
}

void CalculatorDisplay::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!is_paste_click(event)) QTextEdit::mouseDoubleClickEvent(event);
}
