#include "accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QVariant>

namespace accessible {
namespace {

// Dynamic property that marks the corner buttons this file lists.
constexpr char kListedMark[] = "accessibleCornerButton";

// The listed corner button of `window`, if it has one.
QAbstractButton* corner_button(const QMainWindow* window) {
    auto* bar = qobject_cast<QMenuBar*>(window->menuWidget());
    auto* button = bar ? qobject_cast<QAbstractButton*>(bar->cornerWidget(Qt::TopRightCorner)) : nullptr;
    return button && button->property(kListedMark).toBool() ? button : nullptr;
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

// The window's own children, then the corner button.
class WindowInterface : public QAccessibleWidget {
public:
    explicit WindowInterface(QMainWindow* window) : QAccessibleWidget(window, QAccessible::Window) {}

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }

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

QAccessibleInterface* factory(const QString&, QObject* object) {
    if (auto* button = qobject_cast<QAbstractButton*>(object);
        button && button->property(kListedMark).toBool()) {
        return new CornerButtonInterface(button);
    }
    if (auto* window = qobject_cast<QMainWindow*>(object); window && corner_button(window)) {
        return new WindowInterface(window);
    }
    return nullptr;
}

// Drops the interface Qt may have made and cached for `object` while it was built (setting a
// text or a title does), so that the next reader asks the factories again.
void forget_interface(QObject* object) {
    if (QAccessibleInterface* built = QAccessible::queryAccessibleInterface(object)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
    }
}

}  // namespace

void list_corner_button(QMainWindow* window) {
    QAccessible::installFactory(factory);  // a factory is installed only once
    QWidget* button = window->menuBar()->cornerWidget(Qt::TopRightCorner);
    button->setProperty(kListedMark, true);
    forget_interface(button);
    forget_interface(window);
}

}  // namespace accessible
