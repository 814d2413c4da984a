#include "accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenuBar>
#include <QStringList>
#include <QTextEdit>
#include <utility>

#include "text_field_accessible.h"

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

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// An object without parent, children, name or place, holding a number: a reader that asks for the
// object that had the number before finds it empty.
class Placeholder : public QAccessibleInterface {
  public:
    bool isValid() const override { return true; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return nullptr; }
    QVector<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation) const override {
        return {};
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return QRect(); }
    QAccessible::Role role() const override { return QAccessible::NoRole; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.invisible = true;
        return state;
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
    if (auto* edit = qobject_cast<QTextEdit*>(object)) return text_field_interface(edit);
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
    {"=", "equals sign"},
    {"Esc", "Escape"},
    {"Del", "Delete"},
};

}  // namespace

void install_interfaces() {
    QAccessible::installFactory(factory);  // a factory is installed only once
}

void keep_numbers_fresh() {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // The placeholder before no longer holds the last number given out, which is the only one Qt
    // gives again: it can go once the new one is in.
    static QAccessible::Id held = 0;
    const QAccessible::Id taken = QAccessible::registerAccessibleInterface(new Placeholder);
    if (held) QAccessible::deleteAccessibleInterface(held);
    held = taken;
#endif
}

void announce_replaced_text(QWidget* window, const QString& text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    announce(window, text);
#else
    Q_UNUSED(window);
    Q_UNUSED(text);
#endif
}

void announce_from_key(QWidget* window, const QString& text) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) && QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    announce(window, text);
#else
    Q_UNUSED(window);
    Q_UNUSED(text);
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
