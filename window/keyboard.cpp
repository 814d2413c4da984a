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

// The key sequence of a press of one key, without the keypad's modifier.
QKeySequence pressed_keys(const QKeyEvent* press) {
    const Qt::KeyboardModifiers modifiers = press->modifiers() & ~Qt::KeypadModifier;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QKeySequence(QKeyCombination(modifiers, Qt::Key(press->key())));
#else
    return QKeySequence(int(modifiers) | press->key());
#endif
}

class TypedKeys : public QObject {
  public:
    TypedKeys(QObject* window, QWidget* home, std::function<void(const KeypadKey&)> enter,
              QList<Command> commands)
        : QObject(window), home(home), enter(std::move(enter)), commands(std::move(commands)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
        const auto* press = static_cast<QKeyEvent*>(event);
        if (const KeyboardShortcut* typed =
                typed_shortcut(press->key(), press->modifiers(), press->nativeScanCode() != 0)) {
            event->accept();
            go_home(watched);
            enter(keypad_key(*typed));
            return true;
        }
        // Every command is held with Ctrl or Shift.
        if (!(press->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier))) return false;
        const QKeySequence keys = pressed_keys(press);
        for (const Command& command : commands) {
            if (!command.keys.contains(keys)) continue;
            event->accept();
            if (command.edits) go_home(watched);
            command.run();
            return true;
        }
        return false;
    }

  private:
    // A key pressed on a button with the focus: the focus goes to `home` first.
    void go_home(QObject* watched) {
        if (home && watched != home && watched != parent() && !home->hasFocus())
            home->setFocus(Qt::OtherFocusReason);
    }

    const QPointer<QWidget> home;
    const std::function<void(const KeypadKey&)> enter;
    const QList<Command> commands;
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

void hand_on_typed_keys(QWidget* window, QWidget* home, const QList<QWidget*>& widgets,
                        std::function<void(const KeypadKey&)> enter, QList<Command> commands) {
    auto* typed = new TypedKeys(window, home, std::move(enter), std::move(commands));
    window->installEventFilter(typed);
    home->installEventFilter(typed);
    for (QWidget* widget : widgets) widget->installEventFilter(typed);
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
