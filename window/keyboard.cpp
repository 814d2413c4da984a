#include "keyboard.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <utility>

#include "keypad.h"

namespace keyboard {
namespace {

class TypedKeys : public QObject {
  public:
    TypedKeys(QObject* window, std::function<void(const QString&)> enter)
        : QObject(window), enter(std::move(enter)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QKeyEvent*>(event);
        const KeyboardShortcut* typed =
            typed_shortcut(press->key(), press->modifiers(), press->nativeScanCode() != 0);
        if (!typed) return false;
        event->accept();
        enter(QString::fromUtf8(typed->label));
        return true;
    }

  private:
    const std::function<void(const QString&)> enter;
};

// Watches the key presses that reach the menu bar while it has the focus: Escape leaves it for
// the display. Its own handling would give the focus back to the widget that had it before Alt,
// and to none after F10.
class MenuBarKeys : public QObject {
  public:
    MenuBarKeys(QMenuBar* bar, QWidget* home) : QObject(bar), bar(bar), home(home) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape ||
            !bar->hasFocus()) {
            return QObject::eventFilter(watched, event);
        }
        leave();
        return true;
    }

    void leave() {
        bar->setActiveAction(nullptr);
        if (home) home->setFocus(Qt::OtherFocusReason);
    }

    // F10: the first item selected, as Alt selects it; F10 again leaves.
    void enter() {
        if (bar->hasFocus()) return leave();
        const QList<QAction*> items = bar->actions();
        if (items.isEmpty() || !bar->isVisible()) return;
        bar->setFocus(Qt::MenuBarFocusReason);
        bar->setActiveAction(items.first());
    }

  private:
    QMenuBar* const bar;
    const QPointer<QWidget> home;
};

}  // namespace

void hand_on_typed_keys(QWidget* window, const QList<QWidget*>& buttons,
                        std::function<void(const QString&)> enter) {
    auto* typed = new TypedKeys(window, std::move(enter));
    window->installEventFilter(typed);
    for (QWidget* button : buttons) button->installEventFilter(typed);
}

void watch_menu_bar(QMenuBar* bar, QWidget* home) {
    auto* keys = new MenuBarKeys(bar, home);
    bar->installEventFilter(keys);
#ifndef Q_OS_MACOS
    auto* f10 = new QAction(bar->window());
    f10->setShortcut(QKeySequence(Qt::Key_F10));
    QObject::connect(f10, &QAction::triggered, keys, [keys] { keys->enter(); });
    bar->window()->addAction(f10);
#endif
}

}  // namespace keyboard
