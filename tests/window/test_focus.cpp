// Where the keyboard focus goes: back to the display after every box and after the menu bar, and
// by Tab through the keys and the theme button, which never take the typed keys.
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QtTest>

#include "gui.h"
#include "keypad.h"
#include "window_fixture.h"

class TestFocus : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void boxes_give_the_focus_back_data();
    void boxes_give_the_focus_back();
    void menu_bar_left_by_escape_data();
    void menu_bar_left_by_escape();
    void tab_order();
    void focused_key_data();
    void focused_key();
    void commands_on_a_focused_key();
    void click_keeps_the_focus();

  private:
    CalculatorGUI* window = nullptr;
    QTextEdit* display = nullptr;
};

namespace {

// A key press as the keyboard sends it: to the widget with the focus.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QTest::keyClick(focused, key, modifiers);
}

// Presses the keys of `keys` on every box or dialog as soon as it opens, one after the other, in
// the box's own event loop; counts the boxes.
class BoxCloser : public QObject {
  public:
    explicit BoxCloser(QList<Qt::Key> keys) : keys(std::move(keys)) { qApp->installEventFilter(this); }
    ~BoxCloser() override { qApp->removeEventFilter(this); }
    int boxes = 0;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                ++boxes;
                QMetaObject::invokeMethod(
                    this, [this, box = QPointer<QDialog>(dialog)] { close(box); }, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    void close(QDialog* box) {
        for (Qt::Key key : keys) {
            if (!box || !box->isVisible()) return;
            QApplication::setActiveWindow(box);
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, key);
        }
        // A box these keys do not close fails the test after its loop ends.
        if (box && box->isVisible()) {
            unclosed = true;
            box->done(0);
        }
    }
    const QList<Qt::Key> keys;

  public:
    bool unclosed = false;
};

QPushButton* theme_button(CalculatorGUI* window) {
    return qobject_cast<QPushButton*>(window->menuBar()->cornerWidget(Qt::TopRightCorner));
}

QPushButton* key_labelled(CalculatorGUI* window, const QString& label) {
    for (auto* button : window->centralWidget()->findChildren<QPushButton*>()) {
        if (button->text() == label) return button;
    }
    return nullptr;
}

}  // namespace

void TestFocus::init() {
    window = new CalculatorGUI;
    window_fixture::open(window, display);
}

void TestFocus::cleanup() { delete window; }

void TestFocus::boxes_give_the_focus_back_data() {
    QTest::addColumn<QString>("open");          // a menu item chosen by keyboard, or "error"
    QTest::addColumn<QList<Qt::Key>>("close");  // the keys pressed on the box

    const QList<Qt::Key> by_return{Qt::Key_Return}, by_escape{Qt::Key_Escape};
    for (const char* item : {"Guide", "Controls", "error"}) {
        QTest::addRow("%s, Return", item) << item << by_return;
        QTest::addRow("%s, Escape", item) << item << by_escape;
    }
    // The About window has no button: Return closes it all the same.
    QTest::addRow("About, Return") << "About" << by_return;
    QTest::addRow("About, Enter") << "About" << QList<Qt::Key>{Qt::Key_Enter};
    QTest::addRow("About, Escape") << "About" << by_escape;
}

// The box opens from the menu bar worked by keyboard (F10, arrows, Return), which has the focus
// then; the error box from the display. Once it is closed, the display has the focus again:
// Escape clears it and typed keys go on.
void TestFocus::boxes_give_the_focus_back() {
    QFETCH(QString, open);
    QFETCH(QList<Qt::Key>, close);

    for (Qt::Key key : {Qt::Key_2, Qt::Key_Plus, Qt::Key_3}) press(key);
    BoxCloser closer(close);
    if (open == "error") {
        for (Qt::Key key : {Qt::Key_Slash, Qt::Key_0, Qt::Key_Return}) press(key);
    } else {
        press(Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), window->menuBar());
        const QList<QAction*> items = window->menuBar()->actions();
        while (window->menuBar()->activeAction() && window->menuBar()->activeAction()->text() != open)
            press(Qt::Key_Right);
        QVERIFY(window->menuBar()->activeAction());
        press(Qt::Key_Return);
    }
    QCOMPARE(closer.boxes, 1);
    QVERIFY(!closer.unclosed);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(QApplication::focusWidget(), display);
    QVERIFY(!window->menuBar()->activeAction());
    press(Qt::Key_Escape);
    QCOMPARE(display->toPlainText(), QString());
    press(Qt::Key_7);
    QCOMPARE(display->toPlainText(), QString("7"));
}

void TestFocus::menu_bar_left_by_escape_data() {
    QTest::addColumn<Qt::Key>("enter");  // the key that selects the menu bar's first item
    QTest::addColumn<Qt::Key>("leave");
    QTest::newRow("F10, Escape") << Qt::Key_F10 << Qt::Key_Escape;
    QTest::newRow("F10, F10") << Qt::Key_F10 << Qt::Key_F10;
    QTest::newRow("Alt, Escape") << Qt::Key_Alt << Qt::Key_Escape;
}

// Left without a command, the menu bar gives the focus to the display, even when a key had it,
// and the display keeps its text: the Escape that leaves the menu bar clears nothing.
void TestFocus::menu_bar_left_by_escape() {
    QFETCH(Qt::Key, enter);
    QFETCH(Qt::Key, leave);
    if (enter == Qt::Key_Alt &&
        !window->style()->styleHint(QStyle::SH_MenuBar_AltKeyNavigation, nullptr, window))
        QSKIP("the style selects no menu item with Alt");

    press(Qt::Key_4);
    press(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != display);
    if (enter == Qt::Key_Alt) {
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
    } else {
        press(enter);
    }
    QCOMPARE(QApplication::focusWidget(), window->menuBar());
    QCOMPARE(window->menuBar()->activeAction(), window->menuBar()->actions().first());
    press(leave);
    QCOMPARE(QApplication::focusWidget(), display);
    QVERIFY(!window->menuBar()->activeAction());
    QCOMPARE(display->toPlainText(), QString("4"));
}

// Tab goes from the display through the 25 keys row by row to the theme button and back to the
// display; Shift+Tab the other way.
void TestFocus::tab_order() {
    QList<QWidget*> order{display};
    for (const KeypadKey& key : kKeypad) order << key_labelled(window, QString::fromUtf8(key.label));
    order << theme_button(window) << display;
    QVERIFY(!order.contains(nullptr));

    for (int step = 1; step < order.size(); ++step) {
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order.at(step));
    }
    for (int step = order.size() - 2; step >= 0; --step) {
        press(Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), order.at(step));
    }
}

void TestFocus::focused_key_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QList<Qt::Key>>("keys");  // pressed after "1", "+"
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("stays");  // the focus stays where it was; otherwise the display has it

    QTest::newRow("Space types the focused key") << "7" << QList<Qt::Key>{Qt::Key_Space} << "1 + 7" << true;
    QTest::newRow("Space on C clears") << "C" << QList<Qt::Key>{Qt::Key_Space} << "" << true;
    QTest::newRow("a digit is typed, not the key") << "C" << QList<Qt::Key>{Qt::Key_5} << "1 + 5" << false;
    QTest::newRow("Return evaluates, not the key")
        << "C" << QList<Qt::Key>{Qt::Key_2, Qt::Key_Return} << "3" << false;
    QTest::newRow("Escape clears on a key") << "9" << QList<Qt::Key>{Qt::Key_Escape} << "" << false;
    QTest::newRow("Backspace on a key") << "9" << QList<Qt::Key>{Qt::Key_Backspace} << "1" << false;
    QTest::newRow("Return on the theme button")
        << "theme" << QList<Qt::Key>{Qt::Key_4, Qt::Key_Return} << "5" << false;
}

// A key or the theme button with the focus takes Space for a click; a typed key gives the focus to
// the display first, where a screen reader then follows it.
void TestFocus::focused_key() {
    QFETCH(QString, focused);
    QFETCH(QList<Qt::Key>, keys);
    QFETCH(QString, shown);
    QFETCH(bool, stays);

    press(Qt::Key_1);
    press(Qt::Key_Plus);
    QWidget* target = focused == "theme" ? theme_button(window) : key_labelled(window, focused);
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    const bool dark = theme_button(window)->isChecked();
    for (Qt::Key key : keys) press(key);
    QCOMPARE(display->toPlainText(), shown);
    QCOMPARE(QApplication::focusWidget(), stays ? target : display);
    QCOMPARE(theme_button(window)->isChecked(), dark);
}

// Undo, redo and paste on a focused key act on the display, which takes the focus; a copy leaves
// the focus where it was.
void TestFocus::commands_on_a_focused_key() {
    press(Qt::Key_1);
    press(Qt::Key_2);
    QWidget* key = key_labelled(window, "5");
    key->setFocus(Qt::TabFocusReason);
    press(Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::focusWidget(), key);
    press(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(display->toPlainText(), QString("1"));
    QCOMPARE(QApplication::focusWidget(), display);
}

// A click on a key types it and leaves the focus on the display.
void TestFocus::click_keeps_the_focus() {
    QTest::mouseClick(key_labelled(window, "8"), Qt::LeftButton);
    QTest::mouseClick(theme_button(window), Qt::LeftButton);
    QCOMPARE(display->toPlainText(), QString("8"));
    QCOMPARE(QApplication::focusWidget(), display);
    press(Qt::Key_Escape);
    QCOMPARE(display->toPlainText(), QString());
}

QTEST_MAIN(TestFocus)
#include "test_focus.moc"
