// The text shown for a result: exact integers, 10 decimal places, shortest form.
#include <QtTest>
#include <cmath>
#include <limits>
#include <string>

#include "evaluation_error.h"
#include "format.h"
#include "infixtopost.h"

// Checks the formatter against a table of doubles and their exact texts, then checks that
// infinities and NaN are rejected with EvaluationError. Qt Test pairs a slot with the slot of the
// same name ending in _data and runs it once per row, handing over the columns by name. A text
// must match to the last character and must also be accepted by infixtopost::is_operand, so a
// change of format has to keep results readable as input.
class TestFormat : public QObject {
    Q_OBJECT

  private slots:
    void result_text_data();
    void result_text();
    void non_finite_fails_data();
    void non_finite_fails();
};

void TestFormat::result_text_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Integral values: every exact digit, no point
    QTest::newRow("small integer") << 1024.0 << "1024";
    QTest::newRow("negative integer") << -10.0 << "-10";
    QTest::newRow("zero") << 0.0 << "0";
    // Negative zero counts as an integral value and loses its sign. A nonzero negative that only
    // rounds to zero keeps it, as the row "tiny negative" shows with "-0.0".
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("two to the 100") << std::ldexp(1.0, 100) << "1267650600228229401496703205376";
    // 1e23 has no exact double. The text shows the digits of the double actually stored, not the
    // decimal that was typed.
    QTest::newRow("ten to the 23 as read") << 1e23 << "99999999999999991611392";
    QTest::newRow("nearest double to 25!") << 15511210043330985984000000.0 << "15511210043330986055303168";
    QTest::newRow("largest double")
        << std::numeric_limits<double>::max()
        << "17976931348623157081452742373170435679807056752584499659891747680315726078002853"
           "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
           "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
           "332123348274797826204144723168738177180919299881250404026184124858368";
    QTest::newRow("largest negative double")
        << -std::numeric_limits<double>::max()
        << "-1797693134862315708145274237317043567980705675258449965989174768031572607800"
           "2853876058955863276687817154045895351438246423432132688946418276846754670353"
           "7516986049910576551282076245490090389328944075868508455133942304583236903222"
           "948165808559332123348274797826204144723168738177180919299881250404026184124858368";

    // Rounded to 10 places, plain form
    QTest::newRow("one third") << 1.0 / 3 << "0.3333333333";
    QTest::newRow("two thirds rounds up") << 2.0 / 3 << "0.6666666667";
    QTest::newRow("negative third") << -1.0 / 3 << "-0.3333333333";
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.3";
    // 1/2048 is exactly 0.00048828125, halfway between two 10-place values, so the even last digit
    // 2 wins. 3/2048 is exactly 0.00146484375 and goes up from 7 to the even 8.
    QTest::newRow("tie goes to even down") << 1.0 / 2048 << "0.0004882812";
    QTest::newRow("tie goes to even up") << 3.0 / 2048 << "0.0014648438";
    // One representable step above the tie must round up, so rounding has to look at the exact
    // binary value.
    QTest::newRow("exact binary just above tie") << std::nextafter(1.0 / 2048, 1.0) << "0.0004882813";
    QTest::newRow("square root of two") << std::sqrt(2.0) << "1.4142135624";
    QTest::newRow("smallest plain exponent") << 1e-4 << "0.0001";
    QTest::newRow("largest plain exponent") << 1e15 + 0.5 << "1000000000000000.5";
    // The value is not integral, so rounding to 2 leaves "2.0", where an exact 2 would show "2".
    QTest::newRow("rounds to whole keeps point") << 1.99999999999 << "2.0";
    QTest::newRow("half") << 7.5 - 6 << "1.5";

    // Scientific form below 0.0001
    QTest::newRow("ten to minus 5") << 1.0 / 100000 << "1e-05";
    QTest::newRow("one and a half e-7") << 1.5 / 10000000 << "1.5e-07";
    // Rounding to 10 places comes first: 0.0000333333 leaves six significant digits for the
    // scientific form.
    QTest::newRow("third of ten thousandth") << 1.0 / 3 / 10000 << "3.33333e-05";
    QTest::newRow("ten to minus 10") << 1.0 / 10000000000 << "1e-10";
    QTest::newRow("negative scientific") << -1.5 / 10000000 << "-1.5e-07";

    // Rounded to zero
    QTest::newRow("below half of last place") << 1.0 / 30000000000 << "0.0";
    QTest::newRow("tiny positive") << 0.00000000001 << "0.0";
    QTest::newRow("tiny negative") << -0.00000000001 << "-0.0";
    QTest::newRow("subnormal") << 5e-324 << "0.0";
}

void TestFormat::result_text() {
    QFETCH(double, value);
    QFETCH(QString, text);
    const std::string shown = format::result_text(value);
    QCOMPARE(QString::fromStdString(shown), text);
    // Every result can be typed on and evaluated again.
    QVERIFY(infixtopost::is_operand(shown));
}

void TestFormat::non_finite_fails_data() {
    QTest::addColumn<double>("value");
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity();
    QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
}

void TestFormat::non_finite_fails() {
    QFETCH(double, value);
    // Passes only if the call throws EvaluationError or a type derived from it; a returned text
    // fails the row.
    QVERIFY_EXCEPTION_THROWN(format::result_text(value), EvaluationError);
}

QTEST_GUILESS_MAIN(TestFormat)
#include "test_format.moc"
