/*
 * Presents a QTextEdit to Qt's accessibility layer as a single childless text field. The interface
 * object keeps no text or caret of its own: each query reads the widget's document or cursor at
 * that moment, and each change goes back through setTextCursor. Offsets count characters of the
 * plain text from 0 up to and including its length, and incoming ones are clamped or refused
 * before they reach a cursor. Lookups by word, line or sentence go from the text methods to one
 * helper that moves a temporary cursor. The editable mark is a dynamic property on the widget, so
 * it can be set before or after the interface is made.
 */
#include "text_field_accessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <utility>

namespace accessible {
namespace {

// The property that marks a read-only text widget as edited by typing.
constexpr char kEditedByTyping[] = "veskaroEditedByTyping";

// The start and end of the character, word, sentence, line or paragraph around `offset` in
// `document`, or of its whole text.
std::pair<int, int> boundary_around(QTextDocument* document, int offset,
                                    QAccessible::TextBoundaryType boundary) {
    QTextCursor cursor(document);
    cursor.setPosition(offset);
    // Moves to the start without an anchor, then to the end with one, so the cursor is left
    // selecting the span. The sentence case relies on that selection.
    const auto span = [&cursor](QTextCursor::MoveOperation to_start, QTextCursor::MoveOperation to_end) {
        cursor.movePosition(to_start);
        const int first = cursor.position();
        cursor.movePosition(to_end, QTextCursor::KeepAnchor);
        return std::make_pair(first, cursor.position());
    };
    switch (boundary) {
        case QAccessible::CharBoundary:
            return span(QTextCursor::NoMove, QTextCursor::NextCharacter);
        case QAccessible::WordBoundary:
            return span(QTextCursor::StartOfWord, QTextCursor::EndOfWord);
        // A line here is one as laid out, so a wrapped paragraph has several; the paragraph case
        // takes the whole block.
        case QAccessible::LineBoundary:
            return span(QTextCursor::StartOfLine, QTextCursor::EndOfLine);
        case QAccessible::SentenceBoundary: {
            // The sentence inside the paragraph, as the Unicode rules find it.
            const auto [block_start, block_end] = span(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
            // The finder works on the paragraph's text alone, so its positions are relative to
            // block_start. With "Hi. Yes." in a block at 10, offset 15 becomes 5; the sentence
            // runs from 4 to 8, and 14 and 18 are returned.
            QTextBoundaryFinder sentences(QTextBoundaryFinder::Sentence, cursor.selectedText());
            sentences.setPosition(offset - block_start);
            int first = offset - block_start;
            // An offset already on a sentence's first character must stay there, as stepping back
            // would give the sentence before it.
            if (!sentences.boundaryReasons().testFlag(QTextBoundaryFinder::StartOfItem))
                first = sentences.toPreviousBoundary();
            const int last = sentences.toNextBoundary();
            // The finder returns -1 when there is no further boundary; the paragraph's own edge
            // stands in for it.
            return {first < 0 ? block_start : block_start + first, last < 0 ? block_end : block_start + last};
        }
        case QAccessible::ParagraphBoundary:
            return span(QTextCursor::StartOfBlock, QTextCursor::EndOfBlock);
        case QAccessible::NoBoundary:
            break;
    }
    // characterCount() includes the document's closing paragraph separator, which the plain text
    // lacks, hence the 1 taken off.
    return {0, int(document->characterCount()) - 1};
}

// A text widget shown as one text field: its viewport and scroll bars are no objects of their
// own (a viewport would report the focus a second time, as the focus goes to its text widget).
// A read-only widget that typing edits is told to be editable, so that a screen reader takes what
// a key inserts as that key's doing, as in any other text field.
class TextFieldInterface : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit TextFieldInterface(QTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: with two base classes the text part lies at another address than the
        // object, and the caller gets a bare void pointer.
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
        // Exactly one of the two flags is added here. The property is read on each call, so a
        // change to it shows at the next query.
        if (edit()->isReadOnly() && !edit()->property(kEditedByTyping).toBool()) {
            state.readOnly = true;
        } else {
            state.editable = true;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? edit()->toPlainText() : QAccessibleWidget::text(kind);
    }

    // The count and the lookups below must agree: with no children, no index or point leads to
    // one.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void selection(int index, int* start, int* end) const override {
        const QTextCursor cursor = edit()->textCursor();
        // A text cursor has a single selection, so an index other than 0 gets the empty range 0 to
        // 0.
        const bool selected = index == 0 && cursor.hasSelection();
        *start = selected ? cursor.selectionStart() : 0;
        *end = selected ? cursor.selectionEnd() : 0;
    }
    int selectionCount() const override { return edit()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index != 0) return;
        QTextCursor cursor = edit()->textCursor();
        cursor.clearSelection();
        // textCursor() returns a copy, so a change takes effect only once it is set back. Clearing
        // leaves the caret where it was.
        edit()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        QTextCursor cursor = edit()->textCursor();
        // The first move places the anchor and the second the caret, so a start behind the end
        // selects backwards, with the caret at the smaller offset.
        cursor.setPosition(bounded(start));
        cursor.setPosition(bounded(end), QTextCursor::KeepAnchor);
        edit()->setTextCursor(cursor);
    }
    int cursorPosition() const override { return edit()->textCursor().position(); }
    void setCursorPosition(int position) override {
        QTextCursor cursor = edit()->textCursor();
        cursor.setPosition(bounded(position));
        edit()->setTextCursor(cursor);
    }
    QString text(int start, int end) const override {
        start = bounded(start);
        // A negative end means up to the end of the text; a start at or past the end gives an
        // empty string.
        end = end < 0 ? characterCount() : bounded(end);
        return start < end ? edit()->toPlainText().mid(start, end - start) : QString();
    }
    int characterCount() const override { return int(edit()->toPlainText().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        *start = *end = -1;
        const int length = characterCount();
        if (offset == -2) offset = cursorPosition();  // the caret's offset
        // The length itself is valid, as the caret may stand behind the last character. Refused
        // offsets leave both results at -1, which the two methods below rely on.
        if (offset < 0 || offset > length) return QString();
        if (boundary == QAccessible::NoBoundary) {
            *start = 0;
            *end = length;
        } else {
            const auto [first, last] = boundary_around(edit()->document(), offset, boundary);
            *start = first;
            *end = last;
        }
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        textAtOffset(offset, boundary, start, end);
        // The unit before is the one around the character just ahead of this unit. With "ab" and
        // "cd" on two lines, offset 4 lies in 3 to 5, so 2 is looked up and gives "ab". A unit at
        // 0, or a refused offset, makes this negative and yields nothing.
        const int before = *start - 1;
        *start = *end = -1;
        return before >= 0 && boundary != QAccessible::NoBoundary ? textAtOffset(before, boundary, start, end)
                                                                  : QString();
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        textAtOffset(offset, boundary, start, end);
        // The end of this unit is the offset for the second lookup. By character in "ab", offset 0
        // ends at 1, which gives "b"; an end at the text's length gives nothing.
        const int after = *end;
        *start = *end = -1;
        return after >= 0 && after < characterCount() && boundary != QAccessible::NoBoundary
                   ? textAtOffset(after, boundary, start, end)
                   : QString();
    }

    QRect characterRect(int offset) const override {
        QTextCursor cursor(edit()->document());
        cursor.setPosition(bounded(offset));
        QRect rect = edit()->cursorRect(cursor);
        // cursorRect() gives the caret's narrow rectangle, so the width is replaced by the
        // character's advance. Behind the last character the text is empty and the width 0.
        rect.setWidth(QFontMetrics(edit()->font()).horizontalAdvance(text(offset, offset + 1)));
        return QRect(edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        // cursorForPosition() expects viewport coordinates, so the screen point is converted
        // first, the reverse of characterRect().
        return edit()->cursorForPosition(edit()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int, int) override {}  // the display keeps its end in view
    // Reports the whole text as one run without attributes, whatever the offset.
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        Q_UNUSED(offset);
        return QString();
    }

  private:
    // The cast holds because the constructor accepts nothing but a QTextEdit.
    QTextEdit* edit() const { return static_cast<QTextEdit*>(widget()); }
    int bounded(int offset) const { return qBound(0, offset, characterCount()); }
};

}  // namespace

// Each call makes a new object, and nothing here keeps or deletes it: it is the caller's.
QAccessibleInterface* text_field_interface(QTextEdit* edit) { return new TextFieldInterface(edit); }

void set_edited_by_typing(QTextEdit* edit) { edit->setProperty(kEditedByTyping, true); }

}  // namespace accessible
