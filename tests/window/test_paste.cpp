// Pasted text as people write it: taken only with the value it has in ordinary arithmetic, or
// refused at once, naming the place. The property test reads every random text with a reader of
// its own, which shares nothing with the program.
#include <QRandomGenerator>
#include <QtTest>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculation.h"
#include "entry.h"
#include "evaluation.h"
#include "format.h"
#include "infixtopost.h"
#include "keypad_keys.h"
#include "test_paste_reader.h"

#ifndef VESKARO_PASTED_TEXTS
// A build may define another count. The last check of the random test scales with it.
#define VESKARO_PASTED_TEXTS 100000
#endif

// Pastes texts into a Calculation without any window and compares what it takes with what the text
// means. The table-driven test states the display, the result or the refusal for chosen texts,
// each pasted after some typed keys. The random test has no expected values of its own: it makes
// texts, lets the program paste and evaluate them, and asks reader::read() for the meaning of the
// same text. A refusal is acceptable there, but a text that is taken with another value is not.
class TestPaste : public QObject {
    Q_OBJECT

  private slots:
    void pasted_texts_data();
    void pasted_texts();
    void random_texts_keep_their_value();
};

namespace {

// A paste onto what `keys` (key labels apart by spaces) typed, then "=" as the text's trailing "="
// or Enter would: the display after the paste and after "=", or the refusal's box text.
struct Pasted {
    QString display;
    // Holds the message instead when "=" fails, so a row expecting a number shows the reason in
    // its failure output. Empty when the paste was refused.
    QString result;
    // Empty exactly when the paste did not end in a message box; pasted_texts() relies on this to
    // tell the two outcomes apart.
    QString refusal;
};

// Each call starts from a fresh Calculation, so rows can't influence each other. The keys are
// split at spaces and pressed one by one: "1 2" types 12, and "5 n!" is two presses.
Pasted paste_and_evaluate(const QString& keys, const QString& text) {
    Calculation calculation;
    for (const QString& label : keys.split(' ', Qt::SkipEmptyParts)) calculation.press(key(label));
    const Calculation::Outcome pasted = calculation.paste(text, QString());
    if (pasted.show == Calculation::Outcome::Show::box)
        return {calculation.text(), QString(), pasted.message};
    // The display must be read now, since pressing "=" replaces it with the result.
    Pasted out{calculation.text(), QString(), QString()};
    const Calculation::Outcome evaluated = calculation.press(key("="));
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
    // Doubles as the switch between the two kinds of row: an empty list means that the paste must
    // be taken, a filled one that it must be refused with these parts in the message.
    QTest::addColumn<QStringList>("named");  // in the refusal's text

    const QStringList none;
    // Once taken with this calculator's own precedence: now as ordinary arithmetic reads them.
    QTest::newRow("minus, number before root")
        << "" << u("-2√9=") << "" << "" << QStringList{"character 3", "degree", "factor"};
    // The minus belongs to the group before the remainder is taken. The remainder follows the sign
    // of the divisor, so -3 % 5 is -3 + 5 = 2.
    QTest::newRow("negated group, remainder") << "" << "-(3)%5=" << "( - ( 3 ) ) % 5" << "2" << none;
    QTest::newRow("ln of a power") << "" << "ln5^2=" << "ln ( 5 ^ 2 ) " << "3.2188758249" << none;
    QTest::newRow("ln of a factorial") << "" << "ln1!=" << "ln ( 1 ! ) " << "0" << none;
    // The root gets its degree 2 written out, and the factorial is bracketed so that it comes
    // first: the root of 24, not the factorial of 2.
    QTest::newRow("root of a factorial") << "" << u("√4!=") << u("2 √ ( 4 ! ) ") << "4.8989794856" << none;
    QTest::newRow("number before root")
        << "" << u("3√4") << "" << "" << QStringList{"character 2", "degree", "factor"};
    // Characters are counted from 1 and the line break counts as one, so the 4 that starts the
    // second line is character 4.
    QTest::newRow("digits over a line break")
        << "" << "12\n4" << "" << "" << QStringList{"character 4", "column"};
    QTest::newRow("digits split by a space")
        << "" << "7 8" << "" << "" << QStringList{"character 3", "\"7 8\""};
    // Once failing only at "=".
    QTest::newRow("two points") << "" << "2.5.1" << "" << "" << QStringList{"character 4", "2.5.1"};
    // The point at character 2 is accepted at first; it is the comma at character 6 that makes a
    // second separator.
    QTest::newRow("point and comma") << "" << "2.000,75" << "" << ""
                                     << QStringList{"character 6", "2.000,75"};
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
    QTest::newRow("mixed number") << "" << u("1¾") << u("( 1 + 3 ÷ 4 ) ") << "1.75" << none;
    QTest::newRow("negative superscript") << "" << u("10⁻²") << "10 ^ ( -2 ) " << "0.01" << none;
    // The power comes before the minus, giving -25 and not 25. In the next row the negated power
    // is the left side of "%", and -25 % 3 is 2 because -25 = -9 × 3 + 2.
    QTest::newRow("minus before a power") << "" << "-5^2" << "0 - ( 5 ^ 2 ) " << "-25" << none;
    QTest::newRow("minus before a power, remainder")
        << "" << "-5^2%3" << "( - ( 5 ^ 2 ) ) % 3" << "2" << none;
    QTest::newRow("factorial before an operator") << "" << "3!^2+1" << "( 3 ! ) ^ 2 + 1" << "37" << none;
    // The 2 in the display is the degree of the root, not a factor: 3 × 2 = 6. A number directly
    // before the root is refused instead, as it could be either.
    QTest::newRow("product before root") << "" << u("3*√4") << u("3 × 2 √ 4") << "6" << none;
    QTest::newRow("a constant") << "" << "2*pi" << "" << ""
                                << QStringList{"character 3", "\"pi\"", "constants"};
    QTest::newRow("a unit") << "" << "5 km" << "" << "" << QStringList{"character 3", "\"km\""};
    QTest::newRow("ln after a number") << "" << "5ln" << "" << "" << QStringList{"character 2", "ln(5)"};
    QTest::newRow("equals inside") << "" << "1=2" << "" << "" << QStringList{"character 2", "\"=\""};
    QTest::newRow("parenthesis without its opening") << "" << "2)" << "" << "" << QStringList{"character 2"};
    // On a display that holds something: the text keeps its meaning with what is there.
    QTest::newRow("power after ln") << "ln" << "5^2" << "ln ( 5 ^ 2 ) " << "3.2188758249" << none;
    QTest::newRow("negative after times") << u("2 ×") << "-3" << u("2 × ( -3 ) ") << "-6" << none;
    // The sign was typed and the power pasted, so the brackets have to be added behind a minus
    // that is already on the display: -(5^2) = -25.
    QTest::newRow("power after a glued sign") << "( -" << "5^2)" << "( - ( 5 ^ 2 ) ) " << "-25" << none;
    QTest::newRow("group closed by the text") << "( 2 +" << "3)^2" << "( 2 + 3 ) ^ 2" << "25" << none;
    QTest::newRow("operator after a factorial")
        << "5 n!" << "+3" << "5 ! " << "" << QStringList{"character 1"};
    // A negative result counts as one finished number, so its square is 25. The same -5 typed
    // after a parenthesis is refused in the next row, where "^2" could apply to the 5 alone.
    QTest::newRow("power of a negative result") << "2 - 7 =" << "^2" << "-5 ^ 2" << "25" << none;
    QTest::newRow("power of a negative typed")
        << "( - 5" << "^2" << "( -5" << "" << QStringList{"character 1"};
    QTest::newRow("root after a number")
        << "3" << u("√4") << "3" << "" << QStringList{"character 1", "degree"};
    // The position counts within the pasted text, while the number quoted in the message is the
    // joined one: 1.2 and 3.4 would run together as 1.23.4.
    QTest::newRow("second point") << "1 . 2" << "3.4" << "1.2" << "" << QStringList{"character 2", "1.23.4"};
    QTest::newRow("power inside ln's group")
        << "ln ( 2" << "+3)^2" << "ln ( 2" << "" << QStringList{"character 1"};
    // The pasted 3 would continue the typed 12, and the factorial would then apply to 123 instead
    // of 3. Without the factorial, as in the next row, joining the digits is accepted: 123 + 1 =
    // 124.
    QTest::newRow("digits going on") << "1 2" << "3!+1" << "12" << "" << QStringList{"character 1"};
    QTest::newRow("digits and an operator") << "1 2" << "3+1" << "123 + 1" << "124" << none;
    // After a result, a text that begins with an operator continues from it, 3 × 7 = 21, while one
    // that begins with a number replaces it.
    QTest::newRow("result continued") << "1 + 2 =" << "*7" << u("3 × 7") << "21" << none;
    QTest::newRow("result replaced") << "1 + 2 =" << "7-1" << "7 - 1" << "6" << none;
}

void TestPaste::pasted_texts() {
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, display);
    QFETCH(QString, result);
    QFETCH(QStringList, named);
    const Pasted pasted = paste_and_evaluate(keys, text);
    if (named.isEmpty()) {
        QVERIFY2(pasted.refusal.isEmpty(), qPrintable(pasted.refusal));
        QCOMPARE(pasted.display, display);
        QCOMPARE(pasted.result, result);
        return;
    }
    QVERIFY2(pasted.refusal.startsWith("Cannot paste:\nat character "), qPrintable(pasted.display));
    // Only fragments of the message are required, so its wording may change around them.
    for (const QString& part : named) QVERIFY2(pasted.refusal.contains(part), qPrintable(pasted.refusal));
    // A refused paste must leave the display as the keys made it, with nothing of the text added.
    QCOMPARE(pasted.display, display);
}

// Random texts mixing prefix and postfix operators, numbers before "√", signs after operators,
// look-alike characters, white space and line breaks: whatever a paste takes, "=" gives the value
// the reader finds, bit for bit, or both fail.
void TestPaste::random_texts_keep_their_value() {
    // Picked with equal chance, so a repeated entry comes up more often: an opening parenthesis is
    // three times as likely as "+". Some entries, such as "2.5.1" and "pi", are there to be
    // refused.
    const char* const pieces[] = {"0",
                                  "1",
                                  "2",
                                  "3",
                                  "7",
                                  "12",
                                  "0.5",
                                  "2.5",
                                  "100",
                                  "1,5",
                                  "12,500",
                                  "1 000",
                                  "7 8",
                                  "2.5.1",
                                  "2.5E2",
                                  "1e3",
                                  "\xC2\xBE",
                                  "\xC2\xBD",
                                  "+",
                                  "-",
                                  "-",
                                  "*",
                                  "/",
                                  "%",
                                  "^",
                                  "^",
                                  "!",
                                  "!",
                                  "\xC3\x97",
                                  "\xC3\xB7",
                                  "\xC2\xB7",
                                  "\xE2\x88\x97",
                                  "\xE2\x80\x93",
                                  "\xE2\x88\x92",
                                  "**",
                                  "ln",
                                  "ln",
                                  "\xE2\x88\x9A",
                                  "\xE2\x88\x9A",
                                  "sqrt",
                                  "(",
                                  "(",
                                  "(",
                                  ")",
                                  ")",
                                  ")",
                                  "\xC2\xB2",
                                  "\xC2\xB3",
                                  "\xE2\x81\xBB\xC2\xB9",
                                  " ",
                                  " ",
                                  "\n",
                                  "\t",
                                  "pi",
                                  "--"};
    const int kinds = int(sizeof pieces / sizeof *pieces);
    // The seed is fixed, so a failing text comes up again when the same build is run again.
    QRandomGenerator random(31);
    // Half the texts are expressions: operands (numbers, groups) with prefix and postfix operators,
    // between operators, with white space here and there; the other half are pieces at random.
    const QStringList numbers = {"0",   "1",         "2",         "3",         "7",     "12",
                                 "0.5", "2.5",       "100",       "1,5",       "1 000", "2.5E2",
                                 "1e3", u("\u00BE"), u("\u00BD"), u("3\u00BD")};
    // The empty entries keep many operands plain; 3 of the 14 prefixes and 3 of the 10 postfixes
    // add nothing.
    const QStringList prefixes = {"",     "",   "",          "-",         "-",          "ln",  u("\u221A"),
                                  "sqrt", "--", u("\u2212"), u("\u2013"), u("-\u221A"), "ln-", "+"};
    const QStringList postfixes = {"", "", "", "!", u("\u00B2"), "^2", "^-1", u("\u207B\u00B9"), "!!", "^3!"};
    // The last entry opens a parenthesis that nothing closes, which yields texts that multiply by
    // a group and texts that end unfinished.
    const QStringList operators = {
        "+",         "-",         "*",         "/",  "%",  "^",  u("\u00D7"), u("\u00F7"), u("\u00B7"),
        u("\u2217"), u("\u2013"), u("\u2212"), "*-", "^-", "--", "- -",       "%-",        "("};
    const QStringList blanks = {"", "", "", "", " ", "\n", "\t"};
    const auto pick = [&random](const QStringList& list) { return list.at(random.bounded(list.size())); };
    // Declared before operand and filled in after it, because the two call each other. operand
    // holds it by reference, so it must be assigned before the first call.
    std::function<QString(int)> expression;
    const auto operand = [&](int depth) {
        // One operand in four is a group, until depth 3 ends the recursion: groups nest three deep
        // at most.
        QString core =
            depth < 3 && random.bounded(4) == 0 ? '(' + expression(depth + 1) + ')' : pick(numbers);
        if (random.bounded(10) == 0) core = pick(numbers) + u("\u221A") + core;  // a number before a root
        return pick(prefixes) + core + pick(postfixes);
    };
    expression = [&](int depth) {
        QString text = operand(depth);
        // Adds none to three further operands.
        for (int count = random.bounded(4); count > 0; --count)
            text += pick(blanks) + pick(operators) + pick(blanks) + operand(depth);
        return text;
    };
    int taken = 0, refused = 0, valued = 0, failing = 0, unfinished = 0, zero_signs = 0, wrong = 0;
    QStringList examples;  // the first texts given another meaning
    const auto mismatch = [&](const QString& what) {
        // Every mismatch is counted, but only the first eight are kept for the failure message.
        if (++wrong <= 8) examples << what;
    };
    for (int run = 0; run < VESKARO_PASTED_TEXTS; ++run) {
        QString text;
        if (run % 2 == 0) {
            text = expression(0);
        } else {
            // The upper bound is exclusive: 1 to 11 pieces.
            for (int count = random.bounded(1, 12); count > 0; --count)
                text += u(pieces[random.bounded(kinds)]);
        }
        if (random.bounded(4) == 0) text += '=';
        // Blank texts count neither as taken nor as refused, so the two counts may add up to less
        // than the number of runs.
        if (entry::is_blank(text)) continue;
        Calculation calculation;
        const Calculation::Outcome pasted = calculation.paste(text, QString());
        // A refusal is not compared with the reader, even where the reader finds a value. The
        // minimum checked at the end keeps the test from passing by refusing nearly everything.
        if (pasted.show == Calculation::Outcome::Show::box) {
            ++refused;
            continue;
        }
        ++taken;
        const QString display = calculation.text();
        // The reader gets the pasted text itself, never the display, so a mistake made while
        // converting one to the other can't hide.
        const reader::Reading meant = reader::read(text.toStdU32String());
        const Calculation::Outcome evaluated = calculation.press(key("="));
        const bool failed = evaluated.show != Calculation::Outcome::Show::result;
        const QString what = text + " -> " + display + " -> " +
                             (failed ? evaluated.message : calculation.text()) +
                             " ; read: " + QString::fromStdString(meant.what);
        // Checked before the outcome of "=": taking such a text is wrong already, even if its
        // evaluation fails.
        if (meant.kind == reader::Reading::no_reading) {
            mismatch("taken without a reading: " + what);
        } else if (meant.kind == reader::Reading::unfinished) {
            ++unfinished;
            if (!failed) mismatch(what);
        } else if (meant.kind == reader::Reading::fails) {
            ++failing;
            if (!failed) mismatch(what);
        } else if (failed) {
            // valued counts the texts for which the reader has a value, so those that the program
            // failed on are included.
            ++valued;
            mismatch(what);
        } else {
            ++valued;
            // The value this calculator computes from the display, beside the reader's.
            const double computed =
                infixtopost::eval_postfix(infixtopost::InfixToPostFix(evaluation::to_engine_tokens(display)));
            std::uint64_t bits = 0, meant_bits = 0;
            // Bits are compared because == would take 0 and -0 for equal. Copying them avoids
            // reading a double through a pointer of another type.
            std::memcpy(&bits, &computed, sizeof bits);
            std::memcpy(&meant_bits, &meant.value, sizeof bits);
            if (bits != meant_bits && computed == 0 && meant.value == 0) {
                ++zero_signs;  // 0 - 0 beside -0: both show 0
            } else if (bits != meant_bits ||
                       calculation.text() != QString::fromStdString(format::result_text(meant.value))) {
                // Reached as well when the bits agree but the displayed result is not the
                // formatted value.
                mismatch(what + " ; meant " + QString::fromStdString(format::result_text(meant.value)));
            }
        }
    }
    qInfo(
        "%d random texts: %d taken (%d with a value, %d failing at \"=\" as read, %d unfinished), %d "
        "refused; %d taken with another meaning; %d zeros of another sign",
        VESKARO_PASTED_TEXTS, taken, valued, failing, unfinished, refused, wrong, zero_signs);
    QVERIFY2(wrong == 0, qPrintable(examples.join('\n')));
    // More than one text in twenty must have had a value to compare, over 5000 of the default
    // 100000; otherwise a clean run would prove little.
    QVERIFY(valued > VESKARO_PASTED_TEXTS / 20);
}

// No application object is created: these tests open no window and need no event loop.
QTEST_APPLESS_MAIN(TestPaste)
#include "test_paste.moc"
