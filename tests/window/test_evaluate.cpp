// The "=" command through the window: results, their alignment, and the error box.
#include <QScrollBar>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>
#include <clocale>
#include <string_view>

#include "gui.h"
#include "keypad_keys.h"
#include "modal_catcher.h"
#include "window_fixture.h"

// Drives a fresh calculator window per data row: an expression is put on the display, keys are
// pressed by their label, and the display text, its alignment and the error box are compared with
// expected values. The data tables supply the rows, with some evaluation rows repeated under a
// second locale. Window and display pointers are shared between the fixture slots and the tests,
// so they are valid only between init and cleanup. The process locale is shared state too,
// recorded once at the start and put back after each row.
class TestEvaluate : public QObject {
    Q_OBJECT

  private slots:
    // QtTest calls initTestCase once, then init and cleanup around each data row, so no row sees
    // the window of another.
    void initTestCase();
    void init();
    void cleanup();
    // QtTest pairs a test with its table by name: equals_data must run before equals and keep the
    // _data suffix.
    void equals_data();
    void equals();
    void results_continue_data();
    void results_continue();
    void width_decides_alignment();

  private:
    void use_locale(const QByteArray& name);
    QString press(const QString& label);

    QByteArray started_locale;  // the process locale the tests were started in
    // Created in init and deleted in cleanup.
    CalculatorGUI* window = nullptr;
    QTextEdit* display = nullptr;
};

namespace {

// Expected second line of the error box when its wording is the engine's own choice.
const QString kAnyMessage = QStringLiteral("<any message>");

// The rows run once in the locale the tests were started in. These run again under a locale
// whose decimal separator is a comma and whose digits are grouped, as locale-bound number
// reading and writing would break them.
const char kCommaLocale[] = "de_DE.UTF-8";
// Entries must match row names in equals_data exactly. A name that matches no row adds no locale
// run and raises no error.
const char* const kLocaleRows[] = {"fractional remainder", "one third", "scientific with fraction",
                                   "exact large integer", "two points"};

}  // namespace

// The text is copied into a QByteArray because a later setlocale call may overwrite the string
// that the returned pointer refers to.
void TestEvaluate::initTestCase() { started_locale = std::setlocale(LC_ALL, nullptr); }

void TestEvaluate::init() {
    window = new CalculatorGUI;
    window_fixture::open(window, display, window_fixture::Shown::exposed);
}

// QtTest runs this after a failed row as well, so a row that switched to the comma locale cannot
// pass it on to the next one.
void TestEvaluate::cleanup() {
    delete window;
    std::setlocale(LC_ALL, started_locale.constData());
    QLocale::setDefault(QLocale::system());
}

// The C library locale and Qt's default QLocale are separate settings. Both are switched, so that
// number handling through either one meets the comma separator.
void TestEvaluate::use_locale(const QByteArray& name) {
    if (name.isEmpty()) return;
    // A skip here would pass without testing: scripts/deps.sh test generates the locale.
    if (!std::setlocale(LC_ALL, name.constData())) QFAIL(qPrintable("locale not generated: " + name));
    QLocale::setDefault(QLocale(QString::fromLatin1(name)));
}

// Returns the text as it stands once the click handler has returned. A key that opens an error box
// needs a ModalCatcher alive before this call.
QString TestEvaluate::press(const QString& label) {
    window->on_button_click(label);
    return display->toPlainText();
}

void TestEvaluate::equals_data() {
    QTest::addColumn<QByteArray>("locale");  // empty: the locale the tests were started in
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("shown");  // the result, or the error box's second line
    QTest::addColumn<bool>("fails");

    // A null shown stands for "any message" and makes sense only together with fails set.
    struct Row {
        const char* name;
        const char* expression;
        const char* shown;
        bool fails;
    };
    // Spaces separate tokens, so "5 ×3" yields the single bad token "*3". Messages name operators
    // in the engine's spelling, "*" for × and "sqt" for √. Powers group from the right: 2 ^ 3 ^ 2
    // is 2 ^ 9 = 512, not 64. Remainders take the divisor's sign: -7 = 3 × (-3) + 2 gives 2.
    // Results are rounded to ten decimals with ties to even: 1 ÷ 2048 is exactly 0.00048828125 and
    // ends in 2, while 3 ÷ 2048 is 0.00146484375 and ends in 8. A value rounded to a whole keeps
    // its ".0".
    const Row rows[] = {
        {"power", "2 ^ 10", "1024", false},
        {"power groups from the right", "2 ^ 3 ^ 2", "512", false},
        {"implicit product", "2 × ( 3 + 4 ) ", "14", false},
        {"square root", "2 √ 9", "3", false},
        {"odd root of negative", "3 √ ( -8 ) ", "-2", false},
        {"negative degree", "( -2 ) √ 4", "0.5", false},
        {"irrational root", "2 √ 2", "1.4142135624", false},
        {"ln after operand", "5 ln ", "1.6094379124", false},
        {"ln before operand", "ln 5", "1.6094379124", false},
        {"ln of a sum", "ln ( 5 + 2 ) ", "1.9459101491", false},
        {"factorial", "5 ! ", "120", false},
        {"factorial binds first", "2 ^ 3 ! ", "64", false},
        {"nearest double to 25!", "25 ! ", "15511210043330986055303168", false},
        {"floored remainder", "( -7 ) % 3", "2", false},
        {"remainder takes divisor sign", "7 % ( -3 ) ", "-2", false},
        {"fractional remainder", "7.5 % 2", "1.5", false},
        {"negative zero remainder", "6 % ( -3 ) ", "0", false},
        {"glued sign", "( -5 ) × 2", "-10", false},
        {"leading free minus", "- ( 2 + 3 )", "-5", false},
        {"minus opening parenthesis", "2 × ( - ( 3 ) ) ", "-6", false},
        {"minus before root", "( - 2 √ 9 ) ", "-3", false},
        {"one third", "1 ÷ 3", "0.3333333333", false},
        {"two thirds", "2 ÷ 3", "0.6666666667", false},
        {"negative third", "0 - 1 ÷ 3", "-0.3333333333", false},
        {"decimal sum", "0.1 + 0.2", "0.3", false},
        {"tie to even", "1 ÷ 2048", "0.0004882812", false},
        {"tie to even upward", "3 ÷ 2048", "0.0014648438", false},
        {"plain ten thousandth", "1 ÷ 10000", "0.0001", false},
        {"scientific", "1 ÷ 100000", "1e-05", false},
        {"scientific with fraction", "1.5 ÷ 10000000", "1.5e-07", false},
        {"scientific rounded", "1 ÷ 3 ÷ 10000", "3.33333e-05", false},
        {"rounds to zero", "0.00000000001", "0.0", false},
        {"rounds to negative zero", "0 - 0.00000000001", "-0.0", false},
        {"rounds to whole", "1.99999999999", "2.0", false},
        {"exact large integer", "100000000000000000000000", "99999999999999991611392", false},
        {"half past a large number", "10 ^ 15 + 0.5", "1000000000000000.5", false},
        {"operand left after parenthesis", "( 2 ) 3", "Missing operator between operands", true},
        {"operand left after ln", "5 ln 2", "Missing operator between operands", true},
        {"operand left after factorial", "5 ! 3", "Missing operator between operands", true},
        {"zero fill left before factorial", "0 ! 5", "Missing operator between operands", true},
        // A stray operand that an operator then consumes: the shape is wrong whatever follows.
        {"operand after parenthesis, plus", "( 2 ) 3 + ", "Missing operator between operands", true},
        {"operand after parenthesis, times", "( 2 ) 3 × ", "Missing operator between operands", true},
        {"operand after parenthesis, minus", "( 2 ) 3 - ", "Missing operator between operands", true},
        {"operand after parenthesis, power", "( 4 ) 2 ^ ", "Missing operator between operands", true},
        {"operand after ln, plus", "5 ln 2 + ", "Missing operator between operands", true},
        {"operand after ln, root", "5 ln 2 √ ", "Missing operator between operands", true},
        {"operand after factorial, times", "343 ! 9 × ", "Missing operator between operands", true},
        {"operand after factorial, power", "2 ! 3 ^ ", "Missing operator between operands", true},
        {"parenthesis after parenthesis", "( 2 ) ( 3 ) + ", "Missing operator between operands", true},
        {"parenthesis after ln", "5 ln ( 2 ) + 1", "Missing operator between operands", true},
        {"parenthesis after factorial", "3 ! ( 2 ) × ", "Missing operator between operands", true},
        {"operand after empty parentheses", "( ) 3 + 4", "Missing operator between operands", true},
        {"stray operand inside parentheses", "2 × ( ( 2 ) 3 + ) ", "Missing operator between operands", true},
        // A failure the engine finds first keeps its message.
        {"stray operand, then division by zero", "( 2 ) 3 ÷ 0", "", true},
        {"stray operand, then a missing operand", "( 2 ) 3 + × ", "Not enough operands for +", true},
        {"stray operand, then an open parenthesis", "( 2 ) 3 + ( ", "Mismatched parenthesis", true},
        // ln and n! on either side of their operand, in a sound shape.
        {"ln twice before: the engine sends the first on alone", "ln ln 5", "Not enough operands for ln",
         true},
        {"ln twice after", "5 ln ln ", "0.4758849953", false},
        {"ln after, then an operator", "5 ln + 1", "2.6094379124", false},
        {"factorial after, then an operator", "3 ! × 2", "12", false},
        {"factorial before its operand", "( ! 3 ) + 1", "7", false},
        {"ln of a bracketed operand after an operator", "2 × ln ( 1 ) ", "0", false},
        {"power of a factorial", "( 3 ! ) ^ 2", "36", false},
        {"parenthesis after an operator", "2 - ( 3 ) ", "-1", false},
        {"half degree of negative base", "0.5 √ ( -2 ) ", "4", false},
        {"fractional degree of negative base", "2.5 √ ( -32 ) ", "Root has no real result", true},
        {"division by zero", "5 ÷ 0", "", true},
        {"remainder by zero", "5 % 0", "", true},
        {"open parenthesis", "( 2 + 3", "Mismatched parenthesis", true},
        {"unpartnered parenthesis", "2 + 3 ) ", "No left parenthesis found", true},
        {"two points", "1.2.3", "Invalid token: 1.2.3", true},
        {"lone point", ".", "Invalid token: .", true},
        {"glued glyph", "5 ×3", "Invalid token: *3", true},
        {"missing operand", "2 + ", "Not enough operands for +", true},
        {"missing factor names the token", "2 × ", "Not enough operands for *", true},
        {"lone root", "2 √ ", "Not enough operands for sqt", true},
        {"fractional factorial", "2.5 ! ", "Factorial is only defined for integers", true},
        {"negative factorial", "( -3 ) ! ", "Factorial is not defined for negative numbers", true},
        {"zero degree", "0 √ 5", "Root degree cannot be zero", true},
        {"even root of negative", "2 √ ( -4 ) ", "Even root of negative number is not real", true},
        {"ln of zero", "0 ln ", "a cannot be less than 0 OR == 0", true},
        {"empty parentheses", "( ) ", nullptr, true},
        {"power out of range", "10 ^ 309", nullptr, true},
        {"factorial too large", "171 ! ", nullptr, true},
        {"infinite result", "10 ^ 308 × 10", nullptr, true},
    };
    for (const Row& row : rows) {
        // Null is replaced before the row is stored, since the column holds a QString and equals
        // recognises the placeholder by its text.
        const QString shown = row.shown ? u(row.shown) : kAnyMessage;
        QTest::newRow(row.name) << QByteArray() << u(row.expression) << shown << row.fails;
        // Searching for a string_view compares the characters. With two plain char pointers
        // std::find would compare addresses.
        if (std::find(std::begin(kLocaleRows), std::end(kLocaleRows), std::string_view(row.name)) !=
            std::end(kLocaleRows)) {
            // The locale is appended to keep the two runs apart in the report, as in "one third,
            // de_DE.UTF-8". The expected text stays the same: a point as separator and no
            // grouping.
            QTest::addRow("%s, %s", row.name, kCommaLocale)
                << QByteArray(kCommaLocale) << u(row.expression) << shown << row.fails;
        }
    }
}

void TestEvaluate::equals() {
    QFETCH(QByteArray, locale);
    QFETCH(QString, expression);
    QFETCH(QString, shown);
    QFETCH(bool, fails);
    use_locale(locale);
    // QFAIL inside use_locale returns only from that helper, so the test has to stop itself here.
    if (QTest::currentTestFailed()) return;

    window->update_display(expression);
    // Must exist before "=" is pressed, because the error box opens during the click and is read
    // from the catcher straight afterwards.
    ModalCatcher catcher;
    const QString after = press("=");

    if (!fails) {
        // value(0) gives a default box when the list is empty, so building the failure message
        // never reads past the end.
        QVERIFY2(catcher.boxes.isEmpty(), qPrintable(catcher.boxes.value(0).text));
        QCOMPARE(after, shown);
        QVERIFY(window->holds_result());
        return;
    }
    // QCOMPARE leaves the function on a mismatch, which keeps first() below from running on an
    // empty list.
    QCOMPARE(catcher.boxes.size(), 1);
    const ModalCatcher::Box& box = catcher.boxes.first();
    QCOMPARE(box.title, QString("Error"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The box text is a fixed heading, a line break and the engine's message; a message with a
    // line break of its own would fail the size check.
    const QStringList lines = box.text.split('\n');
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0), QString("Invalid expression:"));
    if (shown == kAnyMessage) {
        QVERIFY(!lines.at(1).isEmpty());
    } else {
        QCOMPARE(lines.at(1), shown);
    }
    // A failure leaves the expression as it was.
    QCOMPARE(after, expression);
    QCOMPARE(display->alignment(), Qt::AlignRight);
    // With no result held, the next key appends to the expression instead of starting anew, as the
    // row "after an error keys append" relies on.
    QVERIFY(!window->holds_result());
}

void TestEvaluate::results_continue_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("after");

    QTest::newRow("digit starts anew") << "12 × 12" << QStringList{"=", "7"} << "7";
    // 12 × 12 gives 144, and "+" keeps it as the left operand, so adding 1 shows 145.
    QTest::newRow("operator continues") << "12 × 12" << QStringList{"=", "+", "1", "="} << "145";
    QTest::newRow("equals again on a result") << "2 ÷ 1" << QStringList{"=", "="} << "2";
    // The first "=" shows "2.0", rounded to ten decimals. The second evaluates that text, which is
    // a whole number, and shows "2".
    QTest::newRow("whole result shown as integer") << "1.99999999999" << QStringList{"=", "="} << "2";
    // Same path as above: "-0.0" after the first press is read back and shown as "0".
    QTest::newRow("negative zero shown as zero") << "0 - 0.00000000001" << QStringList{"=", "="} << "0";
    // Passes only if the engine can read the exponent form that it writes.
    QTest::newRow("scientific result is stable") << "1 ÷ 100000" << QStringList{"=", "="} << "1e-05";
    QTest::newRow("negative result is stable") << "0 - 5" << QStringList{"=", "="} << "-5";
    // The first "=" fails and leaves "2 + " in place, so 3 completes it and the second "=" gives
    // 5.
    QTest::newRow("after an error keys append") << "2 + " << QStringList{"=", "3", "="} << "5";
    // On an empty display "n!" puts a 0 before the factorial. The expression "0 ! 5" is then
    // refused and stays on the display for editing.
    QTest::newRow("factorial first keeps the zero fill to mend")
        << "" << QStringList{"n!", "5", "="} << "0 ! 5";
    // DEL turns 144 into 14 and the 5 is appended to it, giving 145, so deleting makes the result
    // editable rather than clearing it.
    QTest::newRow("delete a result digit") << "12 × 12" << QStringList{"=", "DEL", "5", "="} << "145";
}

void TestEvaluate::results_continue() {
    QFETCH(QString, expression);
    QFETCH(QStringList, labels);
    QFETCH(QString, after);
    // Some rows raise an error box on the way; it is caught here but its text is not checked, as
    // equals covers that.
    ModalCatcher catcher;
    window->update_display(expression);
    QString shown;
    // Only the text after the last key is kept, so intermediate displays are not compared.
    for (const QString& label : labels) shown = press(label);
    QCOMPARE(shown, after);
}

void TestEvaluate::width_decides_alignment() {
    // 2^200 has 61 digits, wider than the display: shown from its first digit.
    window->update_display(u("2 ^ 200"));
    press("=");
    QCOMPARE(display->toPlainText(),
             QString("1606938044258990275541962092341162602522202993782792835301376"));
    QCOMPARE(display->alignment(), Qt::AlignLeft);
    QCOMPARE(display->textCursor().position(), 0);
    QCOMPARE(display->horizontalScrollBar()->value(), display->horizontalScrollBar()->minimum());
    // The next key shows the text right-aligned again.
    press("+");
    QCOMPARE(display->alignment(), Qt::AlignRight);

    // A result exactly as wide as the viewport less 25 pixels fits; one pixel less and it does not.
    const QString result = "123456789012";
    // Measured with the display's own font, so the boundary holds whatever font is in use.
    const int text_width = QFontMetrics(display->font()).boundingRect(result).width();
    // setFixedWidth sets the outer width while the limit concerns the viewport, so the difference
    // between the two is added back.
    const int frame = display->width() - display->viewport()->width();
    // With a text 100 pixels wide, the viewport is 125 in the first pass and the result stays
    // right-aligned; in the second it is 124 and the result goes left.
    for (const auto& [spare, alignment] : {std::pair{0, Qt::AlignRight}, std::pair{-1, Qt::AlignLeft}}) {
        display->setFixedWidth(text_width + 25 + spare + frame);
        // Lets pending resize and layout events run before the viewport is measured.
        QCoreApplication::processEvents();
        // Confirms the intended viewport width, so that a failure below points to the alignment
        // rule and not to the layout.
        QCOMPARE(display->viewport()->width(), text_width + 25 + spare);
        // A bare number evaluates to itself, so the text measured above is also the result shown.
        window->update_display(result);
        press("=");
        QCOMPARE(display->toPlainText(), result);
        QCOMPARE(display->alignment(), alignment);
    }
}

// The moc output is included at the end because the Q_OBJECT class is defined in this source file
// rather than in a header.
QTEST_MAIN(TestEvaluate)
#include "test_evaluate.moc"
