// What a screen reader reads: the names of the keys and the theme button, the keys their
// descriptions name (each typed to see that it does what a click does), and the display's name
// and text.
#include <QAccessible>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>
#include <functional>

#include "accessible.h"
#include "gui.h"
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

QTEST_MAIN(TestAccessibility)
#include "test_accessibility.moc"
