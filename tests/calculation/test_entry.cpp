// The calculation without a window: how each key edits the expression, what "=" makes of it, and
// the steps of undo and redo.
#include <QRandomGenerator>
#include <QtTest>

#include "calculation.h"
#include "entry.h"
#include "evaluation.h"
#include "keypad.h"
#include "keypad_keys.h"
#include "paste.h"

// Runs the calculation, the token conversion and the display-form check from tables: each slot
// ending in _data fills rows that the slot of the same name without the suffix fetches one at a
// time. Rows for key presses start from a given text and compare the display after the last key,
// while the operation rows also check the outcome reported to the window. The last slot has no
// table and presses random keys instead, tying the texts that keys produce to the form that
// pasting accepts. Trailing spaces in the expected texts are significant, since later keys and DEL
// act on them.
class TestEntry : public QObject {
    Q_OBJECT

  private slots:
    void apply_keys_data();
    void apply_keys();
    void operations_data();
    void operations();
    void engine_tokens_data();
    void engine_tokens();
    void display_forms_data();
    void display_forms();
    void every_typed_display_is_a_form();
};

namespace {

// A calculation showing `text`, as a finished result of "=" when `result` is true.
void start(Calculation& calculation, const QString& text, bool result) {
    // Sets the display directly, so a row can begin from a text such as "5 ×" without the presses
    // that lead to it.
    calculation.replace_text(text);
    if (!result) return;
    // The result state is reached by evaluating the text, so a row may ask for it only with a
    // number that "=" prints back unchanged, such as 144 or 1e-05.
    calculation.press(key(QStringLiteral("=")));
    QVERIFY2(calculation.holds_result() && calculation.text() == text, qPrintable(text));
}

// Key labels written with spaces between them: "5 xʸ 2" is the keys "5", "xʸ", "2".
QStringList keys(const char* utf8) { return u(utf8).split(' ', Qt::SkipEmptyParts); }

// The result flag comes last here so that it can be left out, but it is streamed third, in the
// order of the columns. For example, the labels "2 xʸ 1 0" become a list of four keys, while the
// texts before and after keep their spaces exactly.
void row(const char* name, const char* before, const char* labels, const char* after, bool result = false) {
    QTest::newRow(name) << u(before) << keys(labels) << result << u(after);
}

}  // namespace

// The column names and types must match the QFETCH lines in apply_keys(), and their order must
// match the streaming in row().
void TestEntry::apply_keys_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("finished_result");
    QTest::addColumn<QString>("after");

    // Typing numbers and operators
    row("digit", "", "5", "5");
    // A point gets no zero in front, unlike the operators on an empty display further down.
    row("point on empty", "", ".", ".");
    row("numbers and plus", "", "1 2 + 3 4", "12 + 34");
    row("power key writes caret", "", "2 xʸ 1 0", "2 ^ 10");
    row("remainder", "", "1 0 % 3", "10 % 3");
    // Keys do not check that a number is well formed, so both points stay in the text.
    row("second point is kept", "12", ". . 5", "12..5");
    row("factorial key writes bang", "", "5 n!", "5 ! ");
    row("logarithm before operand", "", "ln 5", "ln 5");
    row("closing parenthesis appended", "5 + ", ")", "5 + ) ");
    // No multiplication is put between ")" and a digit; the "stray operand" operation shows "="
    // rejecting such a text.
    row("digit after closing parenthesis", "( 5 ) ", "3", "( 5 ) 3");

    // Zero fill on an empty display
    row("zero before plus", "", "+", "0 + ");
    row("zero before minus", "", "- 5", "0 - 5");
    row("zero before times", "", "×", "0 × ");
    row("zero before power", "", "xʸ", "0 ^ ");
    row("zero before factorial", "", "n!", "0 ! ");
    row("no zero before ln", "", "ln", "ln ");
    row("no zero before parenthesis", "", "(", "( ");
    row("no zero before closing", "", ")", ") ");

    // Sign after "("
    row("minus glued after parenthesis", "", "( - 5 ) xʸ 2", "( -5 ) ^ 2");
    row("plus glued after parenthesis", "( ", "+", "( +");
    // A "(" without its space is what DEL leaves of "( -" once the sign is gone, and the sign is
    // then glued to it directly.
    row("sign after bare parenthesis", "(", "-", "(-");
    row("negative in product", "5 × ( ", "- 3 )", "5 × ( -3 ) ");
    // A second sign does not add to the glued one: it takes its place and is written as an
    // operator, with its space.
    row("second minus is an operator", "( -", "-", "( - ");
    row("plus replaces glued minus", "( -", "+", "( + ");
    row("times replaces glued minus", "( -", "×", "( × ");
    row("parenthesis after glued minus", "( -", "(", "( - ( ");

    // Root degree
    row("root on empty", "", "√", "2 √ ");
    row("root after number", "5", "√", "5 √ ");
    row("root after plus", "5 + ", "√", "5 + 2 √ ");
    row("root after divide", "5 ÷ ", "√", "5 ÷ 2 √ ");
    row("root after parenthesis", "( ", "√", "( 2 √ ");
    row("root after glued minus", "( -", "√", "( - 2 √ ");
    // The operator is still recognised without its trailing space, which is put back before the
    // default degree is written.
    row("root after deleted space", "5 ×", "√", "5 × 2 √ ");
    row("root replaces root", "2 √ ", "√", "2 √ ");
    row("root replaces factorial", "5 ! ", "√", "5 √ ");
    row("root replaces ln", "5 ln ", "√", "5 √ ");
    row("cube root of negative", "", "3 √ ( - 8 )", "3 √ ( -8 ) ");

    // Multiplication before "("
    row("number then parenthesis", "5", "(", "5 × ( ");
    row("parenthesis then parenthesis", "( 5 ) ", "(", "( 5 ) × ( ");
    row("implicit products", "", "2 ( 3 ) ( 4 )", "2 × ( 3 ) × ( 4 ) ");
    row("no product after point", "5.", "(", "5. ( ");
    row("no product after factorial", "5 ! ", "(", "5 ! ( ");
    row("no product after operator", "5 + ", "(", "5 + ( ");
    row("ln of a sum", "", "ln ( 5 + 2 )", "ln ( 5 + 2 ) ");

    // Replacing the trailing operator
    row("plus twice", "5", "+ +", "5 + ");
    row("times replaces plus", "5 + ", "×", "5 × ");
    row("minus replaces plus", "5 + ", "-", "5 - ");
    row("power replaces times", "5 × ", "xʸ", "5 ^ ");
    row("plus replaces factorial", "5 ! ", "+", "5 + ");
    row("factorial replaces factorial", "5 ! ", "n!", "5 ! ");
    row("plus replaces ln", "5 ln ", "+", "5 + ");
    row("ln replaces plus", "5 + ", "ln", "5 ln ");
    row("factorial replaces plus", "5 + ", "n!", "5 ! ");
    row("minus replaces ln", "7", "ln -", "7 - ");
    // Replacing a lone ln leaves nothing before the minus, yet no zero is filled in, unlike a
    // minus typed on an empty display.
    row("ln alone replaced by minus", "ln ", "-", "- ");
    row("ln alone replaced by times", "ln ", "×", "× ");
    row("ln replaces ln", "ln ", "ln", "ln ");
    row("factorial after parenthesis", "( ", "n!", "( ! ");
    row("plus after deleted space", "5 ×", "+", "5 + ");
    // The text ends with ")", so the factorial inside is not a trailing operator and survives.
    row("parentheses keep factorial", "( 5 ! ) ", "+", "( 5 ! ) + ");

    // C and DEL
    row("clear", "12 + 3", "C", "");
    row("delete on empty", "", "DEL", "");
    row("delete digit", "12.5", "DEL", "12.");
    // DEL takes an operator together with the spaces around it, in one press.
    row("delete plus with space", "5 + ", "DEL", "5");
    row("delete factorial", "5 ! ", "DEL", "5");
    row("delete ln", "5 ln ", "DEL", "5");
    row("delete lone ln", "ln ", "DEL", "");
    row("delete zero-filled factorial", "0 ! ", "DEL", "0");
    // The degree goes with the root, so one DEL undoes what one press of the root key wrote.
    row("delete default root", "5 + 2 √ ", "DEL", "5 + ");
    row("delete root after parenthesis", "( 2 √ ", "DEL", "( ");
    row("delete root alone", "2 √ ", "DEL", "");
    row("delete root of one digit", "3 √ ", "DEL", "");
    // Only one digit of the degree goes with the root: "27 √ " loses the root and the 7, leaving
    // "2".
    row("delete root takes last degree digit", "27 √ ", "DEL", "2");
    row("delete root base", "2 √ 9", "DEL", "2 √ ");
    row("delete glued number", "( -3", "DEL", "( -");
    row("delete glued minus", "( -", "DEL", "(");
    // Removing "( " also takes the space before it, which is how an operator without its trailing
    // space comes about; the next row types a digit onto one.
    row("delete parenthesis", "5 × ( ", "DEL", "5 ×");
    row("digit after deleted space", "5 ×", "3", "5 ×3");

    // After a finished result
    row("digit starts anew", "144", "5", "5", true);
    row("point starts anew", "144", ".", ".", true);
    row("parenthesis starts anew", "144", "(", "( ", true);
    row("closing starts anew", "144", ")", ") ", true);
    row("root starts anew", "144", "√", "2 √ ", true);
    row("ln starts anew", "144", "ln", "ln ", true);
    // The result is dropped first, so the factorial meets an empty display and gets its zero
    // rather than applying to 144.
    row("factorial starts anew", "144", "n!", "0 ! ", true);
    row("plus continues", "144", "+", "144 + ", true);
    row("minus continues", "144", "-", "144 - ", true);
    row("times continues", "144", "×", "144 × ", true);
    row("divide continues", "144", "÷", "144 ÷ ", true);
    row("remainder continues", "144", "%", "144 % ", true);
    row("power continues", "144", "xʸ", "144 ^ ", true);
    // DEL keeps the result's text and makes it editable: "144" becomes "14", and the 5 is then
    // appended instead of starting anew.
    row("delete edits result", "144", "DEL 5", "145", true);
    row("clear result", "144", "C", "", true);
    row("delete negative result", "-5", "DEL", "-", true);
    row("plus after negative result", "-5", "+", "-5 + ", true);
    row("delete into exponent", "1e-05", "DEL DEL", "1e-", true);
    // The third DEL takes the "e" along with the sign, so "1e-" goes straight to "1" and no bare
    // "1e" remains.
    row("delete exponent sign", "1e-05", "DEL DEL DEL", "1", true);
}

void TestEntry::apply_keys() {
    QFETCH(QString, before);
    QFETCH(QStringList, labels);
    QFETCH(bool, finished_result);
    QFETCH(QString, after);

    Calculation calculation;
    start(calculation, before, finished_result);
    for (const QString& label : labels) calculation.press(key(label));
    QCOMPARE(calculation.text(), after);
    // No row here presses "=", so even those that begin with a finished result must have left that
    // state after their keys.
    QVERIFY(!calculation.holds_result());
}

// Whole operations of the calculation, as the window hands them on: keys, pastes (with the
// clipboard's own-form text when it is this window's copy), copies, undo and redo. Each row gives
// the operations, one a line, and what the window is told to show after the last one.
void TestEntry::operations_data() {
    QTest::addColumn<QStringList>("operations");
    // Stored as an int, which the test table and QCOMPARE handle without registering the enum
    // type.
    QTest::addColumn<int>("show");  // Calculation::Outcome::Show
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    // Holds only the beginning of the expected message; an empty string means that no message may
    // be given.
    QTest::addColumn<QString>("message");  // of the box, when one opens

    using Show = Calculation::Outcome::Show;
    // Operations are split at line breaks, so a pasted text may contain spaces and colons but no
    // line break.
    const auto add = [](const char* name, const char* operations, Show show, const char* text, bool result,
                        const char* message = "") {
        QTest::newRow(name) << u(operations).split('\n') << int(show) << u(text) << result << u(message);
    };
    add("result", "2\nxʸ\n1\n0\n=", Show::result, "1024", true);
    add("a third rounded", "1\n÷\n3\n=", Show::result, "0.3333333333", true);
    add("equals on nothing", "=", Show::nothing, "", false);
    // Only the heading of the message is fixed here; the row below also fixes the reason.
    add("failure keeps the expression", "5\n÷\n0\n=", Show::box, "5 ÷ 0", false, "Invalid expression:\n");
    add("stray operand", "(\n2\n)\n3\n+\n4\n=", Show::box, "( 2 ) 3 + 4", false,
        "Invalid expression:\nMissing operator between operands");
    add("clear", "7\nC", Show::cleared, "", false);
    add("undo a key", "1\n+\nundo", Show::expression, "1", false);
    // Undoing "=" brings back the expression as an editable text, including its trailing space,
    // and not as a result.
    add("undo a result", "6\nn!\n=\nundo", Show::expression, "6 ! ", false);
    add("redo a result", "6\nn!\n=\nundo\nredo", Show::expression, "720", true);
    // An undo that ends on an empty display is reported as cleared, not as an expression.
    add("undo to empty", "4\nundo", Show::cleared, "", false);
    add("nothing to undo", "undo", Show::nothing, "", false);
    // Typing 3 after the undo discards the undone 2, so redo has nothing to bring back and the
    // text stays "13".
    add("a key ends redo", "1\n2\nundo\n3\nredo", Show::nothing, "13", false);
    add("paste typed", "paste:2*(3+4)", Show::expression, "2 × ( 3 + 4 ) ", false);
    // A paste acts on a result as the keys would, so a leading "+" continues from 9.
    add("paste onto a result", "9\n=\npaste:+1", Show::expression, "9 + 1", false);
    // A refused paste changes nothing: even the valid 2 before the letter is not entered.
    add("paste refused", "1\npaste:2a", Show::box, "1", false,
        "Cannot paste:\nat character 2 of the text, \"a\" is no key of the calculator.");
    add("paste blank", "1\npaste: \t", Show::nothing, "1", false);
    // The keys build "( -", DEL reduces it to "(", and the next minus gives "(-". Pasting that as
    // the window's own copy restores it exactly, whereas the next row sends the same characters
    // through the keys and gets "( -".
    add("own copy back as it was", "(\n-\nDEL\n-\ncopy\nC\nown:(-", Show::expression, "(-", false);
    add("foreign text through the keys", "(\n-\nDEL\n-\ncopy\nC\npaste:(-", Show::expression, "( -", false);
    // With text already on the display, even an own copy goes through the keys, so "(" and "-" are
    // appended in their spaced form.
    add("own copy only onto an empty display", "(\n-\nDEL\n-\ncopy\nown:(-", Show::expression, "(- ( -",
        false);
}

void TestEntry::operations() {
    QFETCH(QStringList, operations);
    QFETCH(int, show);
    QFETCH(QString, text);
    QFETCH(bool, result);
    QFETCH(QString, message);

    Calculation calculation;
    Calculation::Outcome outcome;
    for (const QString& operation : operations) {
        // Takes everything after the first colon, so further colons stay in the argument; an
        // operation without a colon gives an empty one.
        const QString argument = operation.section(':', 1);
        if (operation == QLatin1String("undo")) {
            outcome = calculation.undo();
        } else if (operation == QLatin1String("redo")) {
            outcome = calculation.redo();
        } else if (operation == QLatin1String("copy")) {
            // Copying leaves the outcome of the operation before it in place.
            calculation.copied();
        } else if (operation.startsWith(QLatin1String("paste:"))) {
            // The empty second argument marks the text as not being this window's copy; the "own:"
            // branch passes the same text twice to mark that it is.
            outcome = calculation.paste(argument, QString());
        } else if (operation.startsWith(QLatin1String("own:"))) {
            outcome = calculation.paste(argument, argument);
        } else {
            outcome = calculation.press(key(operation));
        }
    }
    // Outcomes of earlier operations are overwritten, so only the last one is checked.
    QCOMPARE(int(outcome.show), show);
    QCOMPARE(calculation.text(), text);
    QCOMPARE(calculation.holds_result(), result);
    QCOMPARE(outcome.message.left(message.size()), message);
    // An empty expected message would match any text in the prefix comparison above, so this makes
    // sure that no message came at all.
    QCOMPARE(outcome.message.isEmpty(), message.isEmpty());
    QCOMPARE(outcome.title, message.isEmpty() ? QString() : QStringLiteral("Error"));
}

void TestEntry::engine_tokens_data() {
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("tokens");

    QTest::newRow("glyphs") << u("2 × 3 ÷ 4 √ 9 ! ") << u("2 * 3 / 4 sqt 9 fac");
    QTest::newRow("untouched operators") << u("ln ( 5 + 2 ) % 3 ^ 2 - 1") << u("ln ( 5 + 2 ) % 3 ^ 2 - 1");
    // A spaced minus with nothing before it, at the start or after "(", gets a 0 as its left
    // operand, turning "- ( 2 + 3 )" into a subtraction.
    QTest::newRow("leading minus") << u("- ( 2 + 3 )") << u("0 - ( 2 + 3 )");
    QTest::newRow("minus opening parenthesis") << u("2 × ( - ( 3 ) ) ") << u("2 * ( 0 - ( 3 ) )");
    QTest::newRow("every parenthesis minus") << u("( - ( - 3 ) ) ") << u("( 0 - ( 0 - 3 ) )");
    // A sign glued to its number is part of that number and gets no 0.
    QTest::newRow("glued sign stays") << u("( -8 ) ") << u("( -8 )");
    QTest::newRow("glued glyph") << u("5 ×3") << u("5 *3");
    QTest::newRow("minus without space") << u("-5") << u("-5");
}

void TestEntry::engine_tokens() {
    QFETCH(QString, display);
    QFETCH(QString, tokens);
    QCOMPARE(QString::fromStdString(evaluation::to_engine_tokens(display)), tokens);
}

// The forms a display text can have, which the window's own clipboard form must keep to.
void TestEntry::display_forms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("form");

    QTest::newRow("expression") << u("12 + 3.5 × ( 2 - 1 ) ^ 2") << true;
    QTest::newRow("glyphs ending with their space") << u("5 ! ") << true;
    QTest::newRow("root") << u("2 √ 9") << true;
    QTest::newRow("result forms") << u("-1e-05 × 3") << true;
    QTest::newRow("deleted space, digit glued") << u("5 ×3") << true;
    QTest::newRow("sign after parenthesis") << u("( -5") << true;
    // Reached by typing "(", "-", DEL and "-", so the form has to allow it although other
    // parentheses need their space.
    QTest::newRow("deleted space after parenthesis") << u("(-") << true;
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("engine operators") << u("2*(3+4)") << false;
    QTest::newRow("parentheses without spaces") << u("(((((((") << false;
    QTest::newRow("two spaces") << u("2  + 3") << false;
    QTest::newRow("leading space") << u(" 5") << false;
    QTest::newRow("letter") << u("5 × x") << false;
    QTest::newRow("word") << u("sqrt 9") << false;
    // Made of digits only, so nothing but its length, one over the limit, can be the ground for
    // refusal.
    QTest::newRow("too long") << QString(pasted::kMaxExpressionLength + 1, '1') << false;
}

void TestEntry::display_forms() {
    QFETCH(QString, text);
    QFETCH(bool, form);
    QCOMPARE(pasted::is_display_form(text), form);
}

// Whatever keys are typed, from an empty display or a result, the display has that form.
void TestEntry::every_typed_display_is_a_form() {
    QStringList labels;
    for (const KeypadKey& key : kKeypad) {
        // Leaving out "=" means that each press edits the text; results come in through the
        // starting texts instead.
        if (key.kind != KeyKind::evaluate) labels << u(key.label);
    }
    const QStringList starts = {"", "-5", "1e-05", "-1e-05", "0.3333333333", "144"};
    // The fixed seed repeats the same key sequences on every run, so a failure can be reproduced.
    QRandomGenerator random(25);
    for (int run = 0; run < 5000; ++run) {
        const QString text = starts.at(random.bounded(starts.size()));
        Calculation calculation;
        start(calculation, text, !text.isEmpty());
        // The upper bound is excluded, giving 1 to 19 presses per run.
        for (int count = random.bounded(1, 20); count > 0; --count) {
            calculation.press(key(labels.at(random.bounded(labels.size()))));
            // Checked after every press, not just at the end, so the text reported is the first
            // one to leave the form.
            QVERIFY2(pasted::is_display_form(calculation.text()), qPrintable(calculation.text()));
        }
    }
}

// Runs with a core application only, so the tests need no display.
QTEST_GUILESS_MAIN(TestEntry)
#include "test_entry.moc"
