// Copy, paste and quit: the window's standard edit keys.
#include <QtTest>

#include <QClipboard>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextEdit>

#include "entry.h"
#include "gui.h"
#include "keypad.h"
#include "modal_catcher.h"
#include "window_fixture.h"

class TestClipboard : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void round_trip_data();
    void round_trip();
    void round_trip_of_any_display();
    void paste_types_data();
    void paste_types();
    void paste_refuses_data();
    void paste_refuses();
    void copy_takes_the_selection();
    void every_standard_key_works();
    void quit_closes_the_window();

private:
    void press(const QString& labels);  // key labels separated by spaces
    QString shown() const { return display->toPlainText(); }

    CalculatorGUI* window = nullptr;
    QTextEdit* display = nullptr;
};

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }

void copy(QWidget* window) { QTest::keySequence(window, QKeySequence(QKeySequence::Copy)); }
void paste(QWidget* window) { QTest::keySequence(window, QKeySequence(QKeySequence::Paste)); }

// Puts plain text on the clipboard, as another program would.
void set_clipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

}  // namespace

void TestClipboard::init() {
    window = new CalculatorGUI;
    window_fixture::open(window, display);
}

void TestClipboard::cleanup() {
    delete window;
    window = nullptr;
}

void TestClipboard::press(const QString& labels) {
    for (const QString& label : labels.split(' ', Qt::SkipEmptyParts)) window->on_button_click(label);
}

// Whatever the display shows, copied and pasted onto an empty display, reads the same; and the
// text alone, put on the clipboard by another program, types the same display.
void TestClipboard::round_trip_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("display");

    QTest::newRow("sum") << "1 2 + 3" << "12 + 3";
    QTest::newRow("result") << "1 2 + 3 =" << "15";
    QTest::newRow("negative result") << "2 - 7 =" << "-5";
    QTest::newRow("negative result continued") << "2 - 7 = xʸ 2" << "-5 ^ 2";
    QTest::newRow("exponent result") << "1 ÷ 1 0 0 0 0 0 =" << "1e-05";
    QTest::newRow("exponent result continued") << "1 ÷ 1 0 0 0 0 0 = × 3" << u("1e-05 × 3");
    QTest::newRow("negative exponent result") << "0 - 1 ÷ 1 0 0 0 0 0 =" << "-1e-05";
    QTest::newRow("fraction") << "1 ÷ 3 =" << "0.3333333333";
    QTest::newRow("long result") << "2 xʸ 1 0 0 =" << "1267650600228229401496703205376";
    QTest::newRow("zero before operator") << "- 4" << "0 - 4";
    QTest::newRow("parenthesised negative") << "( - 3 ) xʸ 2" << "( -3 ) ^ 2";
    QTest::newRow("negative parenthesis") << "( - ( 2 ) )" << "( - ( 2 ) ) ";
    QTest::newRow("times before parenthesis") << "3 ( 4 )" << u("3 × ( 4 ) ");
    QTest::newRow("factorial") << "( 5 n! ) × 2" << u("( 5 ! ) × 2");
    QTest::newRow("ln before") << "ln 5" << "ln 5";
    QTest::newRow("ln after") << "5 ln" << "5 ln ";
    QTest::newRow("square root") << "√ 9" << u("2 √ 9");
    QTest::newRow("root after operator") << "1 + √ 9" << u("1 + 2 √ 9");
    QTest::newRow("cube root") << "3 √ 8" << u("3 √ 8");
    QTest::newRow("power and remainder") << "2 xʸ 1 0 % 7" << "2 ^ 10 % 7";
    QTest::newRow("decimal point") << ". 5 + 1 ." << ".5 + 1.";
}

void TestClipboard::round_trip() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    ModalCatcher catcher;
    press(keys);
    QCOMPARE(shown(), display);

    copy(window);
    QCOMPARE(QGuiApplication::clipboard()->text(), display);
    press("C");
    paste(window);
    QCOMPARE(shown(), display);
    QVERIFY(!window->holds_result());

    press("C");
    set_clipboard(display);
    paste(window);
    QCOMPARE(shown(), display);
    QVERIFY(catcher.boxes.isEmpty());
}

// Displays that only deleting or replacing entries makes ("(6", "% 9") come back from the
// window's own copy too: random keys, "=" and "DEL" included.
void TestClipboard::round_trip_of_any_display() {
    QStringList labels;
    for (const KeypadKey& key : kKeypad) labels << u(key.label);
    QRandomGenerator random(18);
    ModalCatcher catcher;
    for (int run = 0; run < 300; ++run) {
        press("C");
        for (int count = random.bounded(1, 16); count > 0; --count) {
            window->on_button_click(labels.at(random.bounded(labels.size())));
        }
        const QString before = shown();
        QApplication::setActiveWindow(window);  // an error box may have taken it
        copy(window);
        press("C");
        paste(window);
        QCOMPARE(shown(), before);
    }
}

// A paste types its text through the keyboard table and the entry rules.
void TestClipboard::paste_types_data() {
    QTest::addColumn<QString>("keys");  // pressed before the paste
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("display");

    QTest::newRow("keyboard characters") << "" << "2*(3+4)" << u("2 × ( 3 + 4 ) ");
    QTest::newRow("spaces and line breaks") << "" << " 12 \n+\t3\r\n" << "12 + 3";
    QTest::newRow("comma, s, l and !") << "" << "1,5s9*(l2)+3!" << u("1.5 √ 9 × ( ln 2 ) + 3 ! ");
    QTest::newRow("display glyphs") << "" << u("6÷2×√4") << u("6 ÷ 2 × 2 √ 4");
    QTest::newRow("appended") << "1 +" << "2" << "1 + 2";
    QTest::newRow("new operator replaces") << "1 +" << "*2" << u("1 × 2");
    QTest::newRow("minus after operator") << "2 +" << "-5" << "2 - 5";
    QTest::newRow("digit replaces a result") << "1 + 2 =" << "7" << "7";
    QTest::newRow("operator continues a result") << "1 + 2 =" << "*7" << u("3 × 7");
    QTest::newRow("minus continues a result") << "1 + 2 =" << "-5" << "3 - 5";
    QTest::newRow("signed number on empty") << "" << "-5^2" << "-5 ^ 2";
    QTest::newRow("minus and parenthesis on empty") << "" << "-(2)" << "0 - ( 2 ) ";
    QTest::newRow("exponent number") << "" << "2.5e-07+1" << "2.5e-07 + 1";
    QTest::newRow("the longest paste") << "" << QString(entry::kMaxPasteLength, '1') << QString(entry::kMaxPasteLength, '1');
    QTest::newRow("a long expression") << "" << QString("(1+2)*").repeated(1000) + "3"
                                       << u("( 1 + 2 ) × ").repeated(1000) + "3";
}

void TestClipboard::paste_types() {
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(QString, display);
    ModalCatcher catcher;
    press(keys);
    set_clipboard(pasted);
    paste(window);
    QCOMPARE(shown(), display);
    QVERIFY(!window->holds_result());
    QVERIFY(catcher.boxes.isEmpty());
}

// A text the keys cannot type changes nothing, and the error box says which character stopped it.
void TestClipboard::paste_refuses_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("named");  // in the box's text

    QTest::newRow("letter") << "2+x" << "\"x\"";
    QTest::newRow("equals sign") << "1+2=" << "\"=\"";
    QTest::newRow("dollar") << "$5" << "\"$\"";
    QTest::newRow("capital S, which Shift+S would type") << "S9" << "\"S\"";
    QTest::newRow("e outside a number") << "e" << "\"e\"";
    QTest::newRow("invisible character") << QString("1") + QChar(0x7) << "U+0007";
    QTest::newRow("character beyond the BMP") << u("2+🌙") << u("\"🌙\"");
    QTest::newRow("too long") << QString(entry::kMaxPasteLength + 1, '1') << "10000";
}

void TestClipboard::paste_refuses() {
    QFETCH(QString, pasted);
    QFETCH(QString, named);
    press("1 2 + 3 =");
    set_clipboard(pasted);
    {
        ModalCatcher catcher;
        paste(window);
        QCOMPARE(catcher.boxes.size(), 1);
        const ModalCatcher::Box& box = catcher.boxes.first();
        QCOMPARE(box.title, QString("Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.startsWith("Cannot paste:\n") && box.text.contains(named), qPrintable(box.text));
    }
    // The result is still there, and still a result: a digit replaces it.
    QCOMPARE(shown(), QString("15"));
    QVERIFY(window->holds_result());
}

void TestClipboard::copy_takes_the_selection() {
    press("1 2 + 3 4");
    QTextCursor cursor = display->textCursor();
    cursor.setPosition(5);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    display->setTextCursor(cursor);
    copy(window);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("34"));
    QCOMPARE(shown(), QString("12 + 34"));
}

void TestClipboard::every_standard_key_works() {
    // Ctrl+C and Ctrl+Insert, Ctrl+V and Shift+Insert where the platform binds them.
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Copy)) {
        press("C 4 2");
        set_clipboard(QString());
        QTest::keySequence(window, keys);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("42"));
    }
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Paste)) {
        press("C");
        set_clipboard("7*6");
        QTest::keySequence(window, keys);
        QCOMPARE(shown(), u("7 × 6"));
    }
}

void TestClipboard::quit_closes_the_window() {
    QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(TestClipboard)
#include "test_clipboard.moc"
