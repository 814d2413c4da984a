// What a screen reader reads: the names and descriptions of the keys and the theme button,
// and the display's name and text.
#include <QtTest>

#include <QAccessible>
#include <QPushButton>
#include <QTextEdit>

#include "gui.h"

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void buttons_data();
    void buttons();
    void theme_button_follows_the_appearance();
    void display();

private:
    QPushButton* button_labelled(const QString& label) const;

    CalculatorGUI* window = nullptr;
    QTextEdit* display_edit = nullptr;
};

void TestAccessibility::init() {
    window = new CalculatorGUI;
    window->show();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    display_edit = window->findChild<QTextEdit*>();
    QVERIFY(display_edit);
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
    QTest::addColumn<QString>("description");

    QTest::newRow("C") << "C" << "Clear" << "Key: Escape or Delete";
    QTest::newRow("DEL") << "DEL" << "Delete last entry" << "Key: Backspace";
    QTest::newRow("(") << "(" << "Open parenthesis" << "Key: left parenthesis";
    QTest::newRow(")") << ")" << "Close parenthesis" << "Key: right parenthesis";
    QTest::newRow("root") << QString::fromUtf8("√") << "Root" << "Key: S";
    QTest::newRow("7") << "7" << "7" << "Key: 7";
    QTest::newRow("8") << "8" << "8" << "Key: 8";
    QTest::newRow("9") << "9" << "9" << "Key: 9";
    QTest::newRow("divide") << QString::fromUtf8("÷") << "Divide" << "Key: slash";
    QTest::newRow("ln") << "ln" << "Natural logarithm" << "Key: L";
    QTest::newRow("4") << "4" << "4" << "Key: 4";
    QTest::newRow("5") << "5" << "5" << "Key: 5";
    QTest::newRow("6") << "6" << "6" << "Key: 6";
    QTest::newRow("times") << QString::fromUtf8("×") << "Multiply" << "Key: asterisk";
    QTest::newRow("n!") << "n!" << "Factorial" << "Key: exclamation mark";
    QTest::newRow("1") << "1" << "1" << "Key: 1";
    QTest::newRow("2") << "2" << "2" << "Key: 2";
    QTest::newRow("3") << "3" << "3" << "Key: 3";
    QTest::newRow("-") << "-" << "Minus" << "Key: minus";
    QTest::newRow("power") << QString::fromUtf8("xʸ") << "Power" << "Key: circumflex";
    QTest::newRow("0") << "0" << "0" << "Key: 0";
    QTest::newRow(".") << "." << "Decimal point" << "Key: full stop or comma";
    QTest::newRow("=") << "=" << "Equals" << "Key: Return or Enter";
    QTest::newRow("+") << "+" << "Plus" << "Key: plus";
    QTest::newRow("%") << "%" << "Remainder" << "Key: percent";
    QTest::newRow("theme button, dark") << QString::fromUtf8("☀") << "Switch to light appearance"
                                        << "Key: Ctrl+M";
}

void TestAccessibility::buttons() {
    QFETCH(QString, label);
    QFETCH(QString, name);
    QFETCH(QString, description);

    QPushButton* button = button_labelled(label);
    QVERIFY(button);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::Button);
    QCOMPARE(reader->text(QAccessible::Name), name);
    QCOMPARE(reader->text(QAccessible::Description), description);
    // Reachable from the window, each step listed by its parent, as a screen reader walks the tree.
    for (QAccessibleInterface* node = reader; node->object() != window; node = node->parent()) {
        QAccessibleInterface* parent = node->parent();
        QVERIFY(parent);
        QCOMPARE(parent->child(parent->indexOfChild(node)), node);
    }
    // Only the display takes the focus; the keyboard types everything.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), display_edit);
}

void TestAccessibility::theme_button_follows_the_appearance() {
    auto* button = window->findChild<QPushButton*>("themeToggle");
    QVERIFY(button);
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(button);

    QVERIFY(reader->actionInterface());
    reader->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!button->isChecked());
    QCOMPARE(reader->text(QAccessible::Name), QString("Switch to dark appearance"));
    QCOMPARE(reader->text(QAccessible::Description), QString("Key: Ctrl+M"));
    QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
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
