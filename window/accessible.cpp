#include "accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <utility>

namespace accessible {
namespace {

// The button in the top-right corner of `window`'s menu bar, if it has one.
QAbstractButton* corner_button(const QMainWindow* window) {
    auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
    return bar ? qobject_cast<QAbstractButton*>(bar->cornerWidget(Qt::TopRightCorner)) : nullptr;
}

// True when `button` sits in the top-right corner of a menu bar.
bool is_corner_button(QAbstractButton* button) {
    auto* bar = qobject_cast<QMenuBar*>(button->parentWidget());
    return bar && bar->cornerWidget(Qt::TopRightCorner) == button;
}

class CornerButtonInterface : public QAccessibleWidget {
  public:
    explicit CornerButtonInterface(QAbstractButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(widget()->window());
    }

    QStringList actionNames() const override {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (widget()->isEnabled()) {
            static_cast<QAbstractButton*>(widget())->click();
        }
    }
};

// The window's own children, then the corner button when there is one.
class WindowInterface : public QAccessibleWidget {
  public:
    explicit WindowInterface(QMainWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override {
        return QAccessibleWidget::childCount() + (corner_button(static_cast<QMainWindow*>(widget())) ? 1 : 0);
    }

    QAccessibleInterface* child(int index) const override {
        if (index != QAccessibleWidget::childCount()) return QAccessibleWidget::child(index);
        QAbstractButton* button = corner_button(static_cast<QMainWindow*>(widget()));
        return button ? QAccessible::queryAccessibleInterface(button) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        const bool corner = child && child->object() == corner_button(static_cast<QMainWindow*>(widget()));
        return corner ? QAccessibleWidget::childCount() : QAccessibleWidget::indexOfChild(child);
    }

    // The button lies inside the menu bar's rectangle: a reader pointing there finds the button.
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* corner = child(QAccessibleWidget::childCount());
        return corner && corner->rect().contains(x, y) ? corner : QAccessibleWidget::childAt(x, y);
    }
};

// The property that marks a read-only text widget as edited by typing.
constexpr char kEditedByTyping[] = "veskaroEditedByTyping";

// A text widget shown as one text field: its viewport and scroll bars are no objects of their
// own (a viewport would report the focus a second time, as the focus goes to its text widget).
// A read-only widget that typing edits is told to be editable, so that a screen reader takes what
// a key inserts as that key's doing, as in any other text field.
class TextFieldInterface : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit TextFieldInterface(QTextEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.multiLine = true;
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

    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void selection(int index, int* start, int* end) const override {
        const QTextCursor cursor = edit()->textCursor();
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
        edit()->setTextCursor(cursor);
    }
    void setSelection(int index, int start, int end) override {
        if (index != 0) return;
        QTextCursor cursor = edit()->textCursor();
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
        end = end < 0 ? characterCount() : bounded(end);
        return start < end ? edit()->toPlainText().mid(start, end - start) : QString();
    }
    int characterCount() const override { return int(edit()->toPlainText().size()); }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override {
        *start = *end = -1;
        const int length = characterCount();
        if (offset == -2) offset = cursorPosition();  // the caret's offset
        if (offset < 0 || offset > length) return QString();
        if (boundary == QAccessible::NoBoundary) {
            *start = 0;
            *end = length;
        } else {
            QTextCursor cursor(edit()->document());
            cursor.setPosition(offset);
            const QPair<int, int> range = QAccessible::qAccessibleTextBoundaryHelper(cursor, boundary);
            *start = range.first;
            *end = range.second;
        }
        return text(*start, *end);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override {
        textAtOffset(offset, boundary, start, end);
        const int before = *start - 1;
        *start = *end = -1;
        return before >= 0 && boundary != QAccessible::NoBoundary ? textAtOffset(before, boundary, start, end)
                                                                  : QString();
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override {
        textAtOffset(offset, boundary, start, end);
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
        rect.setWidth(QFontMetrics(edit()->font()).horizontalAdvance(text(offset, offset + 1)));
        return QRect(edit()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return edit()->cursorForPosition(edit()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int, int) override {}  // the display keeps its end in view
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        Q_UNUSED(offset);
        return QString();
    }

  private:
    QTextEdit* edit() const { return static_cast<QTextEdit*>(widget()); }
    int bounded(int offset) const { return qBound(0, offset, characterCount()); }
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
const QString kNoticeName = QStringLiteral("veskaroNotice");

// A notification without pixels, for Qt without announcements: screen readers speak a
// notification's name when it shows.
class Notice : public QWidget {
  public:
    explicit Notice(QWidget* window) : QWidget(window) {
        setObjectName(kNoticeName);
        setFixedSize(0, 0);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};
#endif

// Qt keeps the first interface made for an object: a corner button must be placed in its corner
// before it is first asked for (before it gets a text, say).
QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<QAbstractButton*>(object); button && is_corner_button(button)) {
        return new CornerButtonInterface(button);
    }
    if (auto* window = qobject_cast<QMainWindow*>(object)) return new WindowInterface(window);
    if (auto* edit = qobject_cast<QTextEdit*>(object)) return new TextFieldInterface(edit);
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    if (auto* notice = dynamic_cast<Notice*>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
#endif
    return nullptr;
}

// Keys Qt names by the character they type, and the short forms of its names, as words.
constexpr std::pair<const char*, const char*> kSpokenNames[] = {
    {"(", "left parenthesis"},
    {")", "right parenthesis"},
    {".", "full stop"},
    {",", "comma"},
    {"+", "plus"},
    {"-", "minus"},
    {"*", "asterisk"},
    {"/", "slash"},
    {"%", "percent"},
    {"^", "circumflex"},
    {"!", "exclamation mark"},
    {"Esc", "Escape"},
    {"Del", "Delete"},
};

// While edit_text runs: the object whose text changes Qt's notices are held back for, and the
// handler that was installed before (none, unless a test records the notices).
QObject* quiet_object = nullptr;
QAccessible::UpdateHandler outer_handler = nullptr;

// Hands a notice on to where it went before the holding handler was installed.
void pass_on(QAccessibleEvent* event) {
    if (outer_handler) {
        outer_handler(event);
        return;
    }
    // With no handler installed Qt hands its notices to the platform's bridge to screen readers.
    const QAccessible::UpdateHandler holding = QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(holding);
}

void hold_text_notices(QAccessibleEvent* event) {
    switch (event->type()) {
        case QAccessible::TextInserted:
        case QAccessible::TextRemoved:
        case QAccessible::TextUpdated:
        case QAccessible::TextCaretMoved:
            if (event->object() == quiet_object) return;
            break;
        default:
            break;
    }
    pass_on(event);
}

}  // namespace

void edit_text(QObject* text_object, int position, const QString& removed, const QString& inserted,
               const std::function<void()>& edit) {
    if (!QAccessible::isActive() || quiet_object) {
        edit();
        return;
    }
    quiet_object = text_object;
    outer_handler = QAccessible::installUpdateHandler(hold_text_notices);
    edit();
    QAccessible::installUpdateHandler(outer_handler);
    outer_handler = nullptr;
    quiet_object = nullptr;
    if (!removed.isEmpty()) {
        QAccessibleTextRemoveEvent removal(text_object, position, removed);
        QAccessible::updateAccessibility(&removal);
    }
    if (!inserted.isEmpty()) {
        QAccessibleTextInsertEvent insertion(text_object, position, inserted);
        QAccessible::updateAccessibility(&insertion);
    }
}

void install_interfaces() {
    QAccessible::installFactory(factory);  // a factory is installed only once
}

void announce_result(QWidget* window, const QString& result) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    announce(window, result);
#else
    Q_UNUSED(window);
    Q_UNUSED(result);
#endif
}

void announce(QWidget* window, const QString& message) {
    if (!QAccessible::isActive()) return;
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(window, message);
    QAccessible::updateAccessibility(&announcement);
#elif QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 5 tells screen readers a notification as an alert, which they do not speak when it shows,
    // and a changed name or description without the text: it has no way to say this.
    Q_UNUSED(window);
    Q_UNUSED(message);
#else
    QWidget* notice = window->findChild<QWidget*>(kNoticeName, Qt::FindDirectChildrenOnly);
    if (!notice) notice = new Notice(window);
    notice->hide();
    notice->setAccessibleName(message);
    notice->show();
#endif
}

void set_edited_by_typing(QTextEdit* edit) { edit->setProperty(kEditedByTyping, true); }

QString key_name(const KeyboardShortcut& shortcut) {
    const QString qt_name = key_sequence(shortcut).toString(QKeySequence::PortableText);
    for (const auto& [written, spoken] : kSpokenNames) {
        if (qt_name == QLatin1String(written)) return QString::fromLatin1(spoken);
    }
    return qt_name;
}

QString key_description(const QString& label) {
    QStringList names;
    for (const KeyboardShortcut& shortcut : kKeyboard) {
        if (QString::fromUtf8(shortcut.label) == label) names << key_name(shortcut);
    }
    return QStringLiteral("Key: ") + names.join(QStringLiteral(" or "));
}

}  // namespace accessible
