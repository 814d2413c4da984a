// Typing on the window: every mapped key and the keys that must do nothing.
#include <QtTest>

#include <QTextEdit>

#include "gui.h"
#include "modal_catcher.h"
#include "window_fixture.h"

class TestKeyboard : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void typing_data();
    void typing();

private:
    CalculatorGUI* window = nullptr;
};

namespace {

// Named keys of the rows; any other entry is a single character typed as it is.
const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> kNamedKeys{
    {"Return", {Qt::Key_Return, Qt::NoModifier}},
    {"Enter", {Qt::Key_Enter, Qt::KeypadModifier}},
    {"Backspace", {Qt::Key_Backspace, Qt::NoModifier}},
    {"Escape", {Qt::Key_Escape, Qt::NoModifier}},
    {"Delete", {Qt::Key_Delete, Qt::NoModifier}},
    {"Space", {Qt::Key_Space, Qt::NoModifier}},
    {"Tab", {Qt::Key_Tab, Qt::NoModifier}},
    {"F1", {Qt::Key_F1, Qt::NoModifier}},
};

}  // namespace

void TestKeyboard::initTestCase() {
    window = new CalculatorGUI;
    window_fixture::open(window);
}

void TestKeyboard::cleanupTestCase() { delete window; }

void TestKeyboard::typing_data() {
    QTest::addColumn<QString>("keys");  // separated by spaces
    QTest::addColumn<QString>("display");

    QTest::newRow("digits") << "0 1 2 3 4 5 6 7 8 9" << "0123456789";
    QTest::newRow("asterisk is times") << "6 * 7" << QString::fromUtf8("6 × 7");
    QTest::newRow("Return evaluates") << "6 * 7 Return" << "42";
    QTest::newRow("keypad Enter evaluates") << "2 + 3 Enter" << "5";
    QTest::newRow("slash is divide") << "8 / 2" << QString::fromUtf8("8 ÷ 2");
    QTest::newRow("circumflex is power") << "2 ^ 3" << "2 ^ 3";
    QTest::newRow("minus and percent") << "9 - 1 % 4" << "9 - 1 % 4";
    QTest::newRow("parentheses and sign") << "( - 5 )" << "( -5 ) ";
    QTest::newRow("full stop") << "1 . 5" << "1.5";
    QTest::newRow("comma is a decimal point") << "1 , 5" << "1.5";
    QTest::newRow("exclamation is factorial") << "5 !" << "5 ! ";
    QTest::newRow("S is root") << "s" << QString::fromUtf8("2 √ ");
    QTest::newRow("capital S is root") << "9 S" << QString::fromUtf8("9 √ ");
    QTest::newRow("L is ln") << "l" << "ln ";
    QTest::newRow("Backspace deletes") << "1 2 + Backspace" << "12";
    QTest::newRow("Escape clears") << "1 2 + 3 Escape" << "";
    QTest::newRow("Delete clears all") << "1 2 Delete" << "";
    QTest::newRow("Return on empty") << "Return" << "";
    QTest::newRow("digit after result starts anew") << "2 * 3 Return 4" << "4";
    QTest::newRow("plus after result continues") << "2 * 3 Return +" << "6 + ";
    QTest::newRow("equals sign does nothing") << "1 + 2 =" << "1 + 2";
    QTest::newRow("other letters do nothing") << "1 a x q E" << "1";
    QTest::newRow("space does nothing") << "1 Space" << "1";
    QTest::newRow("unmapped keys do nothing") << "1 Tab F1 &" << "1";
}

void TestKeyboard::typing() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    window->on_button_click("C");
    ModalCatcher catcher;
    for (const QString& key : keys.split(' ', Qt::SkipEmptyParts)) {
        if (kNamedKeys.contains(key)) {
            const auto [code, modifiers] = kNamedKeys.value(key);
            QTest::keyClick(window, code, modifiers);
        } else {
            QTest::keyClick(window, key.at(0).toLatin1());
        }
    }
    QCOMPARE(window->findChild<QTextEdit*>()->toPlainText(), display);
    QVERIFY(catcher.boxes.isEmpty());
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
