// Pasted text as people write it: taken only with the value it has in ordinary arithmetic, or
// refused at once, naming the place. (test_paste_trees pastes texts generated from expression
// trees.)
#include <QtTest>

#include "calculation.h"
#include "keypad_keys.h"

// Runs rows of typed keys and pasted text through a fresh Calculation and compares the display
// after the paste, the display after "=", or the wording of the refusal. Both data slots fill the
// same five columns, and pasted_texts does the checking for both tables. An empty "named" list
// marks a row that must be accepted; otherwise its entries must appear in the refusal and the
// display must be as it was before the paste. Expected displays are compared exactly, including
// their trailing spaces.
class TestPaste : public QObject {
    Q_OBJECT

  private slots:
    void pasted_texts_data();
    void pasted_texts();
    void grammar_and_numbers_data();
    void grammar_and_numbers();
};

namespace {

// A paste onto what `keys` (key labels apart by spaces) typed, then "=" as the text's trailing "="
// or Enter would: the display after the paste and after "=", or the refusal's box text.
struct Pasted {
    QString display;
    QString result;
    QString refusal;
};

// The calculation is local, so no state passes from one row to the next. A refused paste returns
// early without pressing "=", with the display in its place for comparison. After an accepted
// paste the display is saved first, because "=" may replace it.
Pasted paste_and_evaluate(const QString& keys, const QString& text) {
    Calculation calculation;
    // Labels are looked up one by one, so digits need spaces too: "1 2" types 12. An empty string
    // gives no labels and leaves the calculation untouched.
    for (const QString& label : keys.split(' ', Qt::SkipEmptyParts)) calculation.press(key(label));
    const Calculation::Outcome pasted = calculation.paste(text, QString());
    if (pasted.show == Calculation::Outcome::Show::box)
        return {calculation.text(), QString(), pasted.message};
    Pasted out{calculation.text(), QString(), QString()};
    const Calculation::Outcome evaluated = calculation.press(key("="));
    // A failure at "=" puts the box message into the result, so a row expecting a number fails
    // with that message visible.
    out.result = evaluated.show == Calculation::Outcome::Show::box ? evaluated.message : calculation.text();
    return out;
}

}  // namespace

// The texts the issue was found with, and their neighbours on a display that holds something.
void TestPaste::pasted_texts_data() {
    QTest::addColumn<QString>("keys");       // typed before the paste
    QTest::addColumn<QString>("text");       // pasted
    QTest::addColumn<QString>("display");    // after the paste; the display as it was when refused
    QTest::addColumn<QString>("result");     // after "=", empty when refused
    QTest::addColumn<QStringList>("named");  // in the refusal's text

    const QStringList none;
    // Once taken with this calculator's own precedence: now as ordinary arithmetic reads them.
    QTest::newRow("minus, number before root")
        << "" << u("-2√9=") << "" << "" << QStringList{"character 3", "degree", "factor"};
    // The remainder takes the sign of the divisor: -3 % 5 is 2, not -3. The added parentheses make
    // the minus apply before the remainder.
    QTest::newRow("negated group, remainder") << "" << "-(3)%5=" << "( - ( 3 ) ) % 5" << "2" << none;
    // The parentheses keep the power inside the logarithm: ln 25 is 3.2188758249, while the square
    // of ln 5 would be about 2.59.
    QTest::newRow("ln of a power") << "" << "ln5^2=" << "ln ( 5 ^ 2 ) " << "3.2188758249" << none;
    QTest::newRow("ln of a factorial") << "" << "ln1!=" << "ln ( 1 ! ) " << "0" << none;
    // A root without a degree is written with the degree 2, and the factorial stays under it: the
    // root of 24, not the factorial of 2.
    QTest::newRow("root of a factorial") << "" << u("√4!=") << u("2 √ ( 4 ! ) ") << "4.8989794856" << none;
    QTest::newRow("number before root")
        << "" << u("3√4") << "" << "" << QStringList{"character 2", "degree", "factor"};
    // The line break is character 3, and the refusal points to the digit after it. Joining the
    // lines would give 124, a number nobody wrote.
    QTest::newRow("digits over a line break")
        << "" << "12\n4" << "" << "" << QStringList{"character 4", "column"};
    QTest::newRow("digits split by a space")
        << "" << "7 8" << "" << "" << QStringList{"character 3", "\"7 8\""};
    // Once failing only at "=".
    QTest::newRow("two points") << "" << "2.5.1" << "" << "" << QStringList{"character 4", "2.5.1"};
    // With both separators present, the last one is the decimal sign and the earlier one only
    // groups digits. The row "comma thousands, decimal point" has the two roles swapped.
    QTest::newRow("thousands point, decimal comma") << "" << "2.000,75" << "2000.75" << "2000.75" << none;
    QTest::newRow("a column of prices")
        << "" << "12.99\n4.50" << "" << "" << QStringList{"character 7", "column"};
    // Once refused, though they mean one number.
    QTest::newRow("minus after times") << "" << "4*-2" << u("4 × ( -2 ) ") << "-8" << none;
    QTest::newRow("two minus signs") << "" << "3--1" << "3 - ( -1 ) " << "4" << none;
    QTest::newRow("minus after minus, spaced") << "" << "6 - -2" << "6 - ( -2 ) " << "8" << none;
    QTest::newRow("negative exponent") << "" << "10^-3" << "10 ^ ( -3 ) " << "0.001" << none;
    QTest::newRow("capital E") << "" << "2.5E2" << "2.5e2" << "250" << none;
    QTest::newRow("middle dot") << "" << u("4·5") << u("4 × 5") << "20" << none;
    QTest::newRow("asterisk operator") << "" << u("4∗5") << u("4 × 5") << "20" << none;
    QTest::newRow("en dash") << "" << u("9–4") << "9 - 4" << "5" << none;
    QTest::newRow("superscript two") << "" << u("3²") << "3 ^ 2" << "9" << none;
    QTest::newRow("vulgar fraction") << "" << u("¾") << u("( 3 ÷ 4 ) ") << "0.75" << none;
    QTest::newRow("sqrt") << "" << "sqrt(9)" << u("2 √ ( 9 ) ") << "3" << none;
    // Neighbours.
    QTest::newRow("thousands grouped in threes")
        << "" << u("12 345\u00A0678") << "12345678" << "12345678" << none;
    // A whole number directly before a fraction is added to it, 1 + 3/4, and not multiplied by it,
    // which would give 0.75.
    QTest::newRow("mixed number") << "" << u("1¾") << u("( 1 + 3 ÷ 4 ) ") << "1.75" << none;
    QTest::newRow("negative superscript") << "" << u("10⁻²") << "10 ^ ( -2 ) " << "0.01" << none;
    // The power binds before the minus, so the text is worth -25. Writing it as a subtraction from
    // 0 keeps the sign out of the base, where it would give 25.
    QTest::newRow("minus before a power") << "" << "-5^2" << "0 - ( 5 ^ 2 ) " << "-25" << none;
    // -25 % 3 is 2, because -25 is 2 above -27. Here the negated power needs its own parentheses,
    // or the remainder would be taken of 25 alone.
    QTest::newRow("minus before a power, remainder")
        << "" << "-5^2%3" << "( - ( 5 ^ 2 ) ) % 3" << "2" << none;
    QTest::newRow("factorial before an operator") << "" << "3!^2+1" << "( 3 ! ) ^ 2 + 1" << "37" << none;
    // The inserted 2 is the degree of the root and not a factor: 3 times the root of 4 is 6.
    QTest::newRow("product before root") << "" << u("3*√4") << u("3 × 2 √ 4") << "6" << none;
    QTest::newRow("a unit") << "" << "5 km" << "" << "" << QStringList{"character 3", "\"km\""};
    QTest::newRow("ln after a number, without its operand")
        << "" << "5ln" << "" << "" << QStringList{"character 2", "\"ln\"", "parentheses"};
    QTest::newRow("equals inside") << "" << "1=2" << "" << "" << QStringList{"character 2", "\"=\""};
    QTest::newRow("parenthesis without its opening") << "" << "2)" << "" << "" << QStringList{"character 2"};
    // On a display that holds something: the text keeps its meaning with what is there.
    QTest::newRow("power after ln") << "ln" << "5^2" << "ln ( 5 ^ 2 ) " << "3.2188758249" << none;
    QTest::newRow("negative after times") << u("2 ×") << "-3" << u("2 × ( -3 ) ") << "-6" << none;
    // The open sign on the display gets the same care as a pasted one: 5 ^ 2 is grouped before the
    // minus applies, giving -25.
    QTest::newRow("power after a glued sign") << "( -" << "5^2)" << "( - ( 5 ^ 2 ) ) " << "-25" << none;
    QTest::newRow("group closed by the text") << "( 2 +" << "3)^2" << "( 2 + 3 ) ^ 2" << "25" << none;
    QTest::newRow("operator after a factorial")
        << "5 n!" << "+3" << "5 ! " << "" << QStringList{"character 1"};
    // A result on the display counts as one number, so its square is 25. In the next row the same
    // -5 was typed as a sign and a digit, and the power is refused because it could mean -25 as
    // well.
    QTest::newRow("power of a negative result") << "2 - 7 =" << "^2" << "-5 ^ 2" << "25" << none;
    QTest::newRow("power of a negative typed")
        << "( - 5" << "^2" << "( -5" << "" << QStringList{"character 1"};
    QTest::newRow("root after a number")
        << "3" << u("√4") << "3" << "" << QStringList{"character 1", "degree"};
    // The pasted 3 would go on from 1.2, so the whole number is checked: 1.23.4 has a second
    // point. The message quotes the joined number, but the position still counts in the pasted
    // text only.
    QTest::newRow("second point") << "1 . 2" << "3.4" << "1.2" << "" << QStringList{"character 2", "1.23.4"};
    // The text closes the group opened on the display, so the power applies to the value of ln:
    // the square of ln 5, not ln 25.
    QTest::newRow("power after ln's group")
        << "ln ( 2" << "+3)^2" << "ln ( 2 + 3 ) ^ 2" << "2.590290394" << none;
    // The first pasted digit would extend 12 to 123, and the factorial would then apply to 123
    // rather than to the pasted 3. Refused, while the next row may join the digits because a plain
    // sum follows.
    QTest::newRow("digits going on") << "1 2" << "3!+1" << "12" << "" << QStringList{"character 1"};
    QTest::newRow("digits and an operator") << "1 2" << "3+1" << "123 + 1" << "124" << none;
    // After "=", a text starting with an operator goes on from the result 3, while one starting
    // with a number replaces it.
    QTest::newRow("result continued") << "1 + 2 =" << "*7" << u("3 × 7") << "21" << none;
    QTest::newRow("result replaced") << "1 + 2 =" << "7-1" << "7 - 1" << "6" << none;
}

// Each shape of the grammar and each way of writing a number, as a first paste.
void TestPaste::grammar_and_numbers_data() {
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("named");

    const QStringList none;
    // A parenthesized argument is the whole argument: what follows applies to the function's value.
    QTest::newRow("ln(3)^2") << "" << "ln(3)^2" << "ln ( 3 ) ^ 2" << "1.2069489608" << none;
    QTest::newRow("ln(12) squared") << "" << u("ln(12)²") << "ln ( 12 ) ^ 2" << "6.1747610582" << none;
    // The factorial applies to ln(1), which is 0, and 0! is 1. Without the parentheses, "ln1!"
    // means ln(1!) and gives 0.
    QTest::newRow("ln(1)!") << "" << "ln(1)!" << "ln ( 1 ) ! " << "1" << none;
    QTest::newRow("root(4)!") << "" << u("√(4)!") << u("2 √ ( 4 ) ! ") << "2" << none;
    QTest::newRow("a bare argument takes its power")
        << "" << "ln5^2" << "ln ( 5 ^ 2 ) " << "3.2188758249" << none;
    QTest::newRow("ln after plus") << "" << "3+ln5" << "3 + ( ln 5 ) " << "4.6094379124" << none;
    // A function to the right of an operator is wrapped with its argument, so it is evaluated as
    // one operand of the product.
    QTest::newRow("ln after times") << "" << "2*ln(5)" << u("2 × ( ln ( 5 ) ) ") << "3.2188758249" << none;
    QTest::newRow("ln after division") << "" << "10/ln2" << u("10 ÷ ( ln 2 ) ") << "14.4269504089" << none;
    QTest::newRow("ln multiplied") << "" << "2ln(5)" << u("2 × ( ln ( 5 ) ) ") << "3.2188758249" << none;
    // The expected message explains the nested form with its own example, which is why it names 5
    // although the text has 4.
    QTest::newRow("double factorial")
        << "" << "4!!" << "" << "" << QStringList{"character 3", "double factorial", "(5!)!"};
    QTest::newRow("factorial of a factorial") << "" << "(3!)!" << "( 3 ! ) ! " << "720" << none;
    QTest::newRow("minus before a power") << "" << "-2^2" << "0 - ( 2 ^ 2 ) " << "-4" << none;
    QTest::newRow("negative exponent") << "" << "2^-1" << "2 ^ ( -1 ) " << "0.5" << none;
    // Grouped from the right, 2 ^ 9 is 512; from the left, 8 ^ 2 would be 64.
    QTest::newRow("powers from the right") << "" << "2^3^2" << "2 ^ 3 ^ 2" << "512" << none;
    QTest::newRow("implicit product") << "" << "2(3+4)" << u("2 × ( 3 + 4 ) ") << "14" << none;
    // The constant enters the display as digits, so from there on it is handled as an ordinary
    // number.
    QTest::newRow("pi multiplied") << "" << u("2π") << u("2 × 3.141592653589793") << "6.2831853072" << none;
    QTest::newRow("pi spelt") << "" << "2*pi" << u("2 × 3.141592653589793") << "6.2831853072" << none;
    QTest::newRow("Euler's e") << "" << "e" << "2.718281828459045" << "2.7182818285" << none;
    QTest::newRow("mod") << "" << "7 mod 3" << "7 % 3" << "1" << none;
    QTest::newRow("double star") << "" << "2**3" << "2 ^ 3" << "8" << none;
    // A leading equals sign is dropped and a trailing one is ignored, but one between operands is
    // refused, as in the row "equals inside".
    QTest::newRow("spreadsheet formula") << "" << "=4*5" << u("4 × 5") << "20" << none;
    QTest::newRow("x between numbers") << "" << "4 x 5" << u("4 × 5") << "20" << none;
    QTest::newRow("hexadecimal") << "" << "0xFF+1" << "255 + 1" << "256" << none;
    QTest::newRow("binary") << "" << "0b101" << "5" << "5" << none;
    QTest::newRow("comma thousands, decimal point") << "" << "1,234.5" << "1234.5" << "1234.5" << none;
    QTest::newRow("point thousands, decimal comma") << "" << "1.234,5" << "1234.5" << "1234.5" << none;
    QTest::newRow("apostrophes") << "" << "1'234'567" << "1234567" << "1234567" << none;
    QTest::newRow("thin spaces") << "" << u("1\u2009234\u2009567") << "1234567" << "1234567" << none;
    QTest::newRow("underscores") << "" << "1_000_000" << "1000000" << "1000000" << none;
    QTest::newRow("fullwidth") << "" << u("１２×３") << u("12 × 3") << "36" << none;
    QTest::newRow("Arabic-Indic digits") << "" << u("٧+٨") << "7 + 8" << "15" << none;
    // Refused at once: a number cut in the middle, or going on from the display's into no number.
    QTest::newRow("point before an exponent")
        << "" << ".e20" << "" << "" << QStringList{"character 2", ".e20"};
    QTest::newRow("exponent without digits") << "" << "1e" << "" << "" << QStringList{"character 2", "1e"};
    QTest::newRow("x in no product") << "" << "2x" << "" << "" << QStringList{"character 2", "\"x\""};
    // 1 ÷ 100000 shows 1e-05, and DEL takes away the 5. Pasting ".5" would make 1e-0.5, which is
    // no number, while pasting "5" in the next row restores 1e-05.
    QTest::newRow("shortened exponent continued")
        << "1 ÷ 1 0 0 0 0 0 = DEL" << ".5" << "1e-0" << "" << QStringList{"character 1", "1e-0.5"};
    QTest::newRow("shortened exponent completed")
        << "1 ÷ 1 0 0 0 0 0 = DEL" << "5" << "1e-05" << "1e-05" << none;
    // An unfinished text may still be pasted to be continued.
    QTest::newRow("ending in an operator") << "" << "2+" << "2 + " << "" << none;
    QTest::newRow("ending in an open parenthesis") << "" << "2*(" << u("2 × ( ") << "" << none;
}

// QFETCH reads from the table of the slot that is running, so the shared body sees the rows of
// grammar_and_numbers_data. Both tables must therefore keep the same column names and types.
void TestPaste::grammar_and_numbers() { pasted_texts(); }

void TestPaste::pasted_texts() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, result);
    QFETCH(QStringList, named);
    const Pasted pasted = paste_and_evaluate(keys, text);
    // An accepted row returns here, so the refusal checks below run only for rows that name
    // something.
    if (named.isEmpty()) {
        QVERIFY2(pasted.refusal.isEmpty(), qPrintable(pasted.refusal));
        QCOMPARE(pasted.display, display);
        if (!result.isEmpty()) QCOMPARE(pasted.result, result);  // empty: an unfinished text
        return;
    }
    // On failure the display is printed rather than the refusal, because a text taken by mistake
    // has no refusal to show.
    QVERIFY2(pasted.refusal.startsWith("Cannot paste:\nat character "), qPrintable(pasted.display));
    for (const QString& part : named) QVERIFY2(pasted.refusal.contains(part), qPrintable(pasted.refusal));
    QCOMPARE(pasted.display, display);
}

QTEST_GUILESS_MAIN(TestPaste)
#include "test_paste.moc"
