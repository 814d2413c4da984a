// Pasted arithmetic made from random expression trees: a text the paste takes keeps the value its
// tree computes, bit for bit, both in what the display gives the engine and in what "=" shows; a
// tree that fails fails at "=". A refused text is counted, not failed.
#include <QHash>
#include <QRegularExpression>
#include <QVector>
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

#include "calculation.h"
#include "evaluation.h"
#include "evaluation_error.h"
#include "expression_trees.h"
#include "format.h"
#include "infixtopost.h"
#include "keypad_keys.h"

#ifndef VESKARO_TREE_TEXTS
// A default only: a build that defines the macro itself chooses another number of texts.
#define VESKARO_TREE_TEXTS 200000
#endif

// Generates texts together with the value of the tree behind them, pastes each into a new
// Calculation and compares three values: the tree's, the engine's for the display, and the one
// shown after "=". The loop only counts and logs differences, so one run reports several of them,
// and the verdict falls once at the end. Refusals are grouped by reason and logged, which shows
// how much of the input was really tested.
class TestPasteTrees : public QObject {
    Q_OBJECT

  private slots:
    void texts_keep_their_trees_value();
};

namespace {

// Sends the display straight to the engine, without the rounding to a text that "=" involves.
// Failures and non-finite values both become "no value", so they compare equal to a tree that has
// none.
std::optional<double> engine_value(const QString& display) {
    try {
        const double value =
            infixtopost::eval_postfix(infixtopost::InfixToPostFix(evaluation::to_engine_tokens(display)));
        if (std::isfinite(value)) return value;
    } catch (const EvaluationError&) {
    }
    return std::nullopt;
}

QString shown(const std::optional<double>& value) {
    if (!value) return QStringLiteral("no value");
    // The 17 significant digits tell apart any two different doubles, even when their rounded
    // texts are the same.
    return QString::fromStdString(format::result_text(*value)) +
           QStringLiteral(" (%1)").arg(*value, 0, 'g', 17);
}

// A text on one line: its line breaks and tabs visible.
QString one_line(QString text) {
    return text.replace('\n', QStringLiteral("\\n")).replace('\t', QStringLiteral("\\t"));
}

// Compares bit patterns because == treats 0 and -0 as equal, and that case is counted separately.
bool same_bits(double a, double b) {
    std::uint64_t x = 0, y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

}  // namespace

void TestPasteTrees::texts_keep_their_trees_value() {
    // The constant seed gives the generator the same start on each run, so a reported difference
    // can be looked for again.
    trees::Generator generator(20240611u);
    int accepted = 0, refused = 0, different = 0, zero_signs = 0, valued = 0;
    QHash<QString, int> refusals;  // by the reason, without the place
    for (int run = 0; run < VESKARO_TREE_TEXTS; ++run) {
        const trees::Text made = generator.next();
        const QString text = QString::fromStdString(made.text);
        if (run < 8) qInfo("a text: %s -> %s", qPrintable(one_line(text)), qPrintable(shown(made.value)));
        Calculation calculation;
        const Calculation::Outcome pasted = calculation.paste(text, QString());
        if (pasted.show == Calculation::Outcome::Show::box) {
            ++refused;
            QString why = pasted.message;
            // The position is cut out so that the same reason at different places shares one
            // counter.
            why.remove(QRegularExpression(QStringLiteral("at character \\d+ of the text, ")));
            ++refusals[why];
            continue;
        }
        ++accepted;
        const QString display = calculation.text();
        // The engine has to be given the display from before "=", since pressing it replaces the
        // expression.
        const std::optional<double> computed = engine_value(display);
        const bool finished = calculation.press(key("=")).show == Calculation::Outcome::Show::result;
        bool same = false;
        if (!made.value) {
            // A tree without a value must fail both ways: in the engine and at "=".
            same = !computed && !finished;
        } else {
            ++valued;
            same = computed && finished &&
                   calculation.text() == QString::fromStdString(format::result_text(*made.value));
            if (same && !same_bits(*computed, *made.value)) {
                // The shown texts already agree here. Differing bits are accepted only if both
                // values are zero, and such cases are added to zero_signs.
                same = *computed == 0 && *made.value == 0;  // 0 - 0 beside -0: both show 0
                zero_signs += same;
            }
        }
        // The counter rises only for a mismatch, because && stops at a matching text. The first
        // ten are printed in full and later ones are just counted.
        if (!same && ++different <= 10)
            qInfo("different: %s\n    display %s\n    after \"=\" %s\n    tree %s, engine %s",
                  qPrintable(one_line(text)), qPrintable(one_line(display)),
                  qPrintable(finished ? calculation.text() : QStringLiteral("(failed)")),
                  qPrintable(shown(made.value)), qPrintable(shown(computed)));
    }
    QVector<QPair<int, QString>> common;
    for (auto it = refusals.cbegin(); it != refusals.cend(); ++it) common.append({it.value(), it.key()});
    // Most frequent first, with equal counts in order of their text, because QHash has no fixed
    // order of its own.
    std::sort(common.begin(), common.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    qInfo("%d texts: %d accepted (%d with a value), %d refused, %d different; %d zeros of another sign",
          VESKARO_TREE_TEXTS, accepted, valued, refused, different, zero_signs);
    for (int i = 0; i < std::min<int>(5, common.size()); ++i)
        qInfo("refused %d times: %s", common[i].first, qPrintable(one_line(common[i].second)));
    QVERIFY2(different == 0, "texts taken with another value than their tree's: the first are above");
}

QTEST_GUILESS_MAIN(TestPasteTrees)
#include "test_paste_trees.moc"
