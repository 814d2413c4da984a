// What a screen reader reads: the names of the keys and the theme button, the keys their
// descriptions name (each typed to see that it does what a click does), and the display's name
// and text.
#include <QAccessible>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTextEdit>
#include <QtTest>
#include <functional>
#include <string>

#include "accessible.h"
#include "gui.h"
#include "keyboard.h"
#include "keypad.h"
#include "window_fixture.h"

class TestAccessibility : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void descriptions_name_the_keys_typing_them();
    void theme_button_follows_the_appearance();
    void display();
    void every_box_gets_new_objects();

  private:
    QPushButton* button_labelled(const QString& label) const;
    QString after(const std::function<void()>& act);

    CalculatorGUI* window = nullptr;
    QTextEdit* display_edit = nullptr;
};

void TestAccessibility::init() {
    window = new CalculatorGUI;
    window_fixture::open(window, display_edit);
}

void TestAccessibility::cleanup() {
    delete window;
    window = nullptr;
}

QPushButton* TestAccessibility::button_labelled(const QString& label) const {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == label) return button;
    }
    return nullptr;
}

void TestAccessibility::buttons_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("C") << "C" << "Clear";
    QTest::newRow("DEL") << "DEL" << "Delete last entry";
    QTest::newRow("(") << "(" << "Open parenthesis";
    QTest::newRow(")") << ")" << "Close parenthesis";
    QTest::newRow("root") << QString::fromUtf8("√") << "Root";
    QTest::newRow("7") << "7" << "7";
    QTest::newRow("8") << "8" << "8";
    QTest::newRow("9") << "9" << "9";
    QTest::newRow("divide") << QString::fromUtf8("÷") << "Divide";
    QTest::newRow("ln") << "ln" << "Natural logarithm";
    QTest::newRow("4") << "4" << "4";
    QTest::newRow("5") << "5" << "5";
    QTest::newRow("6") << "6" << "6";
    QTest::newRow("times") << QString::fromUtf8("×") << "Multiply";
    QTest::newRow("n!") << "n!" << "Factorial";
    QTest::newRow("1") << "1" << "1";
    QTest::newRow("2") << "2" << "2";
    QTest::newRow("3") << "3" << "3";
    QTest::newRow("-") << "-" << "Minus";
    QTest::newRow("power") << QString::fromUtf8("xʸ") << "Power";
    QTest::newRow("0") << "0" << "0";
    QTest::newRow(".") << "." << "Decimal point";
    QTest::newRow("=") << "=" << "Equals";
    QTest::newRow("+") << "+" << "Plus";
    QTest::newRow("%") << "%" << "Remainder";
    QTest::newRow("theme button, dark") << QString::fromUtf8("☀") << "Switch to light appearance";
}

void TestAccessibility::buttons() {
    QFETCH(QString, label);
    QFETCH(QString, name);

    QPushButton* button = button_labelled(label);
    QVERIFY(button);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::Button);
    QCOMPARE(reader->text(QAccessible::Name), name);
    // Reachable from the window, each step listed by its parent, as a screen reader walks the tree.
    for (QAccessibleInterface* node = reader; node->object() != window; node = node->parent()) {
        QAccessibleInterface* parent = node->parent();
        QVERIFY(parent);
        QCOMPARE(parent->child(parent->indexOfChild(node)), node);
    }
    // Reached by Tab, never by a click: the display keeps the focus while the user types.
    QCOMPARE(button->focusPolicy(), Qt::TabFocus);
    QCOMPARE(QApplication::focusWidget(), display_edit);
}

namespace {

const QString kKeyPrefix = QStringLiteral("Key: ");

// The keys a description names ("Key: Escape or Delete").
QStringList named_keys(const QString& description) {
    return description.startsWith(kKeyPrefix)
               ? description.mid(kKeyPrefix.size()).split(QStringLiteral(" or "))
               : QStringList();
}

// The keyboard table's entry a screen reader calls `name`.
const KeyboardShortcut* shortcut_named(const QString& name) {
    for (const KeyboardShortcut& shortcut : kKeyboard) {
        if (accessible::key_name(shortcut) == name) return &shortcut;
    }
    return nullptr;
}

}  // namespace

// The display after `act` on "12 + 3", a text that every key changes in its own way.
QString TestAccessibility::after(const std::function<void()>& act) {
    window->on_button_click("C");
    for (const char* label : {"1", "2", "+", "3"}) window->on_button_click(label);
    act();
    return display_edit->toPlainText();
}

void TestAccessibility::descriptions_name_the_keys_typing_them() {
    QHash<const KeyboardShortcut*, int> times_named;
    for (const KeypadKey& key : kKeypad) {
        QPushButton* button = button_labelled(QString::fromUtf8(key.label));
        QVERIFY(button);
        const QString description =
            QAccessible::queryAccessibleInterface(button)->text(QAccessible::Description);
        const QStringList names = named_keys(description);
        QVERIFY2(!names.isEmpty(), qPrintable(description));
        const QString clicked = after([&] { button->click(); });
        for (const QString& name : names) {
            const KeyboardShortcut* shortcut = shortcut_named(name);
            QVERIFY2(shortcut, qPrintable(description));
            ++times_named[shortcut];
            // Typing the named key does what a click does.
            QCOMPARE(after([&] { QTest::keySequence(window, key_sequence(*shortcut)); }), clicked);
        }
    }
    // Every key of the keyboard table is named, on one button only.
    QCOMPARE(times_named.size(), int(kKeyboard.size()));
    for (int count : times_named) QCOMPARE(count, 1);
}

void TestAccessibility::theme_button_follows_the_appearance() {
    auto* button = window->findChild<QPushButton*>("themeToggle");
    QVERIFY(button);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);

    QVERIFY(reader->actionInterface());
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!button->isChecked());
    QCOMPARE(reader->text(QAccessible::Name), QString("Switch to dark appearance"));
    // The key its description names switches back.
    const QStringList names = named_keys(reader->text(QAccessible::Description));
    QCOMPARE(names.size(), 1);
    QTest::keySequence(window, QKeySequence(names.first()));
    QVERIFY(button->isChecked());
    QCOMPARE(reader->text(QAccessible::Name), QString("Switch to light appearance"));
}

void TestAccessibility::display() {
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(display_edit);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::EditableText);
    QCOMPARE(reader->text(QAccessible::Name), QString("Expression"));
    QVERIFY(reader->textInterface());
    window->on_button_click("2");
    window->on_button_click(QString::fromUtf8("√"));
    QCOMPARE(reader->textInterface()->text(0, reader->textInterface()->characterCount()),
             QString::fromUtf8("2 √ "));
}

namespace {

// The numbers of `node` and of everything below it.
void numbers_below(QAccessibleInterface* node, QSet<QAccessible::Id>& numbers) {
    if (!node) return;
    numbers << QAccessible::uniqueId(node);
    for (int index = 0; index < node->childCount(); ++index) numbers_below(node->child(index), numbers);
}

// Notes the numbers of every box's accessible objects as it opens, then closes it.
class BoxNumbers : public QObject {
  public:
    BoxNumbers() { qApp->installEventFilter(this); }
    ~BoxNumbers() override { qApp->removeEventFilter(this); }
    QList<QSet<QAccessible::Id>> boxes;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isWindow()) {
            QMetaObject::invokeMethod(
                this,
                [this, box = QPointer<QDialog>(dialog)] {
                    if (!box) return;
                    QSet<QAccessible::Id> numbers;
                    numbers_below(QAccessible::queryAccessibleInterface(box), numbers);
                    boxes << numbers;
                    box->done(0);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// A screen reader knows an object by its number and keeps what it learnt of it: a box must never
// reuse a number of an earlier box, or the reader reads it as that box's object (Qt 5 hands out
// the number of the last object made again once it is gone).
void TestAccessibility::every_box_gets_new_objects() {
    BoxNumbers catcher;
    for (const char* keys : {"5/0", "8%0", "7/0"}) {
        window->on_button_click("C");
        for (const char key : std::string(keys)) QTest::keyClick(window, key);
        QTest::keyClick(window, Qt::Key_Return);
    }
    QApplication::setActiveWindow(window);
    QTest::keyClick(display_edit, Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(catcher.boxes.size(), 4);
    QSet<QAccessible::Id> earlier;
    for (const QSet<QAccessible::Id>& box : catcher.boxes) {
        QVERIFY(box.size() >= 4);  // the box, its icon, its message and its button at least
        QVERIFY2(!box.intersects(earlier), "a box reuses an earlier object's number");
        earlier.unite(box);
    }
}

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
