#include "accessible.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QVariant>

namespace accessible {
namespace {

// Dynamic property that marks the buttons this file presents.
constexpr char kPushButtonMark[] = "accessiblePushButton";

class PushButtonInterface : public QAccessibleWidget {
public:
    explicit PushButtonInterface(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
        } else if (widget()->isEnabled()) {
            static_cast<QAbstractButton*>(widget())->click();
        }
    }
};

QAccessibleInterface* push_button_factory(const QString&, QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    if (button && button->property(kPushButtonMark).toBool()) return new PushButtonInterface(button);
    return nullptr;
}

}  // namespace

void present_as_push_button(QAbstractButton* button) {
    QAccessible::installFactory(push_button_factory);  // a factory is installed only once
    button->setProperty(kPushButtonMark, true);
    // Setting the text while the button was built has already made and cached Qt's own interface,
    // a check box; dropping it makes the next reader ask the factories again.
    if (QAccessibleInterface* built = QAccessible::queryAccessibleInterface(button)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(built));
    }
}

}  // namespace accessible
