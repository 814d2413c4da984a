// Typing on the window: every mapped key and the keys that must do nothing.
#include <QKeyEvent>
#include <QTextEdit>
#include <QtTest>

#include "gui.h"
#include "keyboard.h"
#include "keypad.h"
#include "modal_catcher.h"
#include "window_fixture.h"

// Tests typing at three depths: typed_shortcut is asked directly which label a key press stands
// for, key clicks are sent to the window, and hand-made key events are sent to the focused
// display. One CalculatorGUI serves all rows, created before the first test and deleted after the
// last. Rows that type therefore begin with the key "C" to drop what the row before left. The
// typing test also hands the focus back to the display, because the display test that runs later
// requires it there.
class TestKeyboard : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void typing_data();
    void typing();
    void key_presses_data();
    void key_presses();
    void presses_on_the_display_data();
    void presses_on_the_display();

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
    // Keys typing an operator's own sign, and the numeric keypad's operators.
    {"division", {Qt::Key_division, Qt::NoModifier}},
    {"multiply", {Qt::Key_multiply, Qt::NoModifier}},
    {"minus-sign", {Qt::Key(0x2212), Qt::NoModifier}},
    {"KP_Divide", {Qt::Key_Slash, Qt::KeypadModifier}},
    {"KP_Multiply", {Qt::Key_Asterisk, Qt::KeypadModifier}},
    {"KP_Subtract", {Qt::Key_Minus, Qt::KeypadModifier}},
    {"KP_Add", {Qt::Key_Plus, Qt::KeypadModifier}},
    {"KP_Decimal", {Qt::Key_Period, Qt::KeypadModifier}},
};

}  // namespace

void TestKeyboard::initTestCase() {
    window = new CalculatorGUI;
    window_fixture::open(window);
}

void TestKeyboard::cleanupTestCase() { delete window; }

// The expected text includes the display's own spacing: an operator is followed by a space even
// with nothing after it, so the trailing blanks in these rows matter.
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
    // A minus after an opening parenthesis is a sign and stays with its digit, "-5", while the
    // minus between two numbers in the row above stands between spaces.
    QTest::newRow("parentheses and sign") << "( - 5 )" << "( -5 ) ";
    QTest::newRow("full stop") << "1 . 5" << "1.5";
    QTest::newRow("comma is a decimal point") << "1 , 5" << "1.5";
    QTest::newRow("exclamation is factorial") << "5 !" << "5 ! ";
    // With nothing in the display the root gets the degree 2 by itself; in the next row the 9
    // already typed is the degree.
    QTest::newRow("S is root") << "s" << QString::fromUtf8("2 √ ");
    // A click given as a character carries no Shift, so this capital S types the root. Shift+S as
    // a keyboard sends it types nothing, as the rows of key_presses_data show.
    QTest::newRow("capital S is root") << "9 S" << QString::fromUtf8("9 √ ");
    QTest::newRow("L is ln") << "l" << "ln ";
    // One Backspace takes the operator together with its spaces: "12 + " becomes "12", not "12 +".
    QTest::newRow("Backspace deletes") << "1 2 + Backspace" << "12";
    QTest::newRow("Escape clears") << "1 2 + 3 Escape" << "";
    QTest::newRow("Delete clears all") << "1 2 Delete" << "";
    QTest::newRow("Return on empty") << "Return" << "";
    // After the result 6 a digit replaces it, while an operator, in the next row, goes on from it
    // as "6 + ".
    QTest::newRow("digit after result starts anew") << "2 * 3 Return 4" << "4";
    QTest::newRow("plus after result continues") << "2 * 3 Return +" << "6 + ";
    QTest::newRow("equals sign evaluates") << "1 + 2 =" << "3";
    QTest::newRow("equals sign on empty") << "=" << "";
    QTest::newRow("other letters do nothing") << "1 a x q E" << "1";
    QTest::newRow("space does nothing") << "1 Space" << "1";
    QTest::newRow("unmapped keys do nothing") << "1 Tab F1 &" << "1";
    QTest::newRow("division sign key") << "6 division 2 Return" << "3";
    QTest::newRow("multiplication sign key") << "6 multiply 7" << QString::fromUtf8("6 × 7");
    QTest::newRow("minus sign key") << "9 minus-sign 1 Return" << "8";
    QTest::newRow("keypad operators") << "9 KP_Subtract 1 KP_Add 4 KP_Multiply 2 KP_Divide 4 KP_Decimal 5"
                                      << QString::fromUtf8("9 - 1 + 4 × 2 ÷ 4.5");
}

void TestKeyboard::typing() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    // The window still holds the previous row's text or result, and either would change what the
    // first key does.
    window->on_button_click("C");
    // Stands before the first key, so that a box opened by any key of the row is noticed; none of
    // these rows may open one, not even Return on an empty display.
    ModalCatcher catcher;
    for (const QString& key : keys.split(' ', Qt::SkipEmptyParts)) {
        if (kNamedKeys.contains(key)) {
            // Of the named keys only the minus sign, 0x2212, lies between 0xff and Key_Escape,
            // where Qt's keys without a character begin. The division and multiplication signs are
            // 0xf7 and 0xd7, within Latin-1, and take the plain click.
            const auto [code, modifiers] = kNamedKeys.value(key);
            // A character beyond Latin-1 comes with its text, which QTest makes only for ASCII.
            if (code > 0xff && code < Qt::Key_Escape)
                QTest::sendKeyEvent(QTest::Click, window, code, QString(QChar(code)), modifiers);
            else
                QTest::keyClick(window, code, modifiers);
        } else {
            // Only the first character is used, so a name misspelt in a row is not reported but
            // typed as its first letter. Signs outside Latin-1 cannot go this way and need an
            // entry in kNamedKeys.
            QTest::keyClick(window, key.at(0).toLatin1());
        }
    }
    QCOMPARE(window->findChild<QTextEdit*>()->toPlainText(), display);
    QVERIFY(catcher.boxes.isEmpty());
    // Tab types nothing but takes the focus on to the first key: the display gets it back.
    window->findChild<QTextEdit*>()->setFocus();
}

// Which entry of the keyboard table a key press types, with the modifiers a keyboard sends: Shift
// counts when it made the character, as in Qt's matching of one-key shortcuts.
void TestKeyboard::key_presses_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("physical");  // from a keyboard, with a scan code
    QTest::addColumn<QString>("label");  // empty: types nothing

    // QtTest compares the type of each value with its column's, and a bare Qt::ShiftModifier is an
    // enumerator, not KeyboardModifiers. These constants have the column's type; the Ctrl and Alt
    // rows convert in place for the same reason.
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, keypad = Qt::KeypadModifier;
    QTest::newRow("digit") << int(Qt::Key_7) << none << true << "7";
    QTest::newRow("keypad digit") << int(Qt::Key_7) << keypad << true << "7";
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << true << "=";
    QTest::newRow("plus made by Shift") << int(Qt::Key_Plus) << shift << true << "+";
    QTest::newRow("exclamation mark made by Shift") << int(Qt::Key_Exclam) << shift << true << "n!";
    QTest::newRow("asterisk made by Shift")
        << int(Qt::Key_Asterisk) << shift << true << QString::fromUtf8("×");
    QTest::newRow("parenthesis made by Shift") << int(Qt::Key_ParenLeft) << shift << true << "(";
    // The same key and modifier as "plus made by Shift", but without a scan code: Shift then
    // counts as an extra modifier and the key types nothing.
    QTest::newRow("Shift on a sent plus") << int(Qt::Key_Plus) << shift << false << "";
    QTest::newRow("Shift with keypad plus") << int(Qt::Key_Plus) << (shift | keypad) << true << "";
    QTest::newRow("S") << int(Qt::Key_S) << none << true << QString::fromUtf8("√");
    // Shift is excused only where it made the character, as with "+" or "(". A letter key has the
    // same code with and without Shift, so here it counts as a modifier.
    QTest::newRow("Shift+S") << int(Qt::Key_S) << shift << true << "";
    QTest::newRow("Shift+L") << int(Qt::Key_L) << shift << true << "";
    QTest::newRow("Ctrl+L") << int(Qt::Key_L) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << "";
    QTest::newRow("Alt+1") << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::AltModifier) << true << "";
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << shift << true << "";
    QTest::newRow("Shift+Backspace") << int(Qt::Key_Backspace) << shift << true << "";
    // The key arrives as "<", which types nothing; it must not fall back to the comma on the same
    // key, which would type a decimal point.
    QTest::newRow("less-than, Shift+comma") << int(Qt::Key_Less) << shift << true << "";
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << true << ".";
    QTest::newRow("equals sign") << int(Qt::Key_Equal) << none << true << "=";
    // Without a modifier a press needs no scan code to be matched.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << false << "C";
    QTest::newRow("space") << int(Qt::Key_Space) << none << true << "";
}

void TestKeyboard::key_presses() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, physical);
    QFETCH(QString, label);
    // The result is a null pointer for a key that types nothing; the comparison turns that into an
    // empty string, which equals the empty label of those rows.
    const KeyboardShortcut* typed = typed_shortcut(key, modifiers, physical);
    QCOMPARE(typed ? QString::fromUtf8(typed->label) : QString(), label);
}

// Key presses as a keyboard delivers them: to the focused display, which passes them on to the
// window; held down, they repeat.
void TestKeyboard::presses_on_the_display_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("presses");      // the first and its repeats
    QTest::addColumn<QString>("display");  // after "1"

    QTest::newRow("plus with Shift") << int(Qt::Key_Plus) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "+"
                                     << 1 << "1 + ";
    // The first press and two repeats each type a 2 after the 1: "1222".
    QTest::newRow("held digit") << int(Qt::Key_2) << Qt::KeyboardModifiers() << "2" << 3 << "1222";
    // The first press removes the 1 and the repeat finds the display empty, which must stay so.
    QTest::newRow("held Backspace") << int(Qt::Key_Backspace) << Qt::KeyboardModifiers() << "" << 2 << "";
    QTest::newRow("capital S") << int(Qt::Key_S) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "S" << 1
                               << "1";
}

void TestKeyboard::presses_on_the_display() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(int, presses);
    QFETCH(QString, display);
    auto* edit = window->findChild<QTextEdit*>();
    // The event below is sent straight to the display, which is what a keyboard does only while
    // the display has the focus. If an earlier test left the focus elsewhere, this fails first.
    QCOMPARE(QApplication::focusWidget(), edit);
    window->on_button_click("C");
    window->on_button_click("1");
    for (int press = 0; press < presses; ++press) {
        // The 42 fills the scan code argument; it has to be non-zero for the press to count as a
        // keyboard's, without which plus with Shift would type nothing. The last argument marks
        // every press after the first as an automatic repeat.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, 42, 0, 0, text, press > 0);
        QApplication::sendEvent(edit, &event);
        // A press that types something must be accepted by the display or the window. Only the row
        // that expects the "1" unchanged may leave its event ignored.
        QVERIFY(event.isAccepted() || display == "1");
    }
    QCOMPARE(edit->toPlainText(), display);
}

QTEST_MAIN(TestKeyboard)
#include "test_keyboard.moc"
