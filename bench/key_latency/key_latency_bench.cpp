// Key latency of the calculator window, in-process on the offscreen platform: the time for one key
// label through on_button_click with display texts of 10, 1,000 and 10,000 characters, and for "="
// on an expression of 1,000 tokens. Each runs twice: the call alone, and the call followed by the
// event processing that repaints the window (what a user waits for). BM_KeyPress times a digit as a
// key press sent to the display, through the window's handling of typed keys. The display is reset
// to its text with update_display before each timed key, outside the timing; BM_UpdateDisplay
// times that reset alone for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QTextEdit>
#include <memory>

#include "glyphs.h"
#include "gui.h"

namespace {

constexpr int kTokenCount = 1000;

// The window, made at its first use; main ends it before the application it belongs to.
std::unique_ptr<CalculatorGUI>& window_instance() {
    static std::unique_ptr<CalculatorGUI> instance;
    return instance;
}

CalculatorGUI& window() {
    std::unique_ptr<CalculatorGUI>& instance = window_instance();
    if (!instance) {
        instance = std::make_unique<CalculatorGUI>();
        instance->show();
        QApplication::processEvents();
    }
    return *instance;
}

// A display text of exactly `length` characters: "1 + 1 + ... + 1", ending with a digit.
QString expression_of_length(int length) {
    QString text = QStringLiteral("1");
    while (text.size() + 4 <= length) text += QStringLiteral(" + 1");
    while (text.size() < length) text += QLatin1Char('1');
    return text;
}

// A display text of `tokens` tokens (odd): numbers and the four operators with parentheses, such as
// "( 3 + 4 ) × 2 - 5 ÷ 7 + ...", whose value is finite.
QString expression_of_tokens(int tokens) {
    const QString times = QString::fromUtf8(glyph::times);
    const QString divide = QString::fromUtf8(glyph::divide);
    const QStringList unit = {QStringLiteral("("), QStringLiteral("3"),
                              QStringLiteral("+"), QStringLiteral("4"),
                              QStringLiteral(")"), times,
                              QStringLiteral("2"), QStringLiteral("-"),
                              QStringLiteral("5"), divide,
                              QStringLiteral("7"), QStringLiteral("+")};
    QStringList parts;
    while (parts.size() + unit.size() < tokens) parts += unit;
    while (parts.size() < tokens - 1) parts << QStringLiteral("1") << QStringLiteral("+");
    parts << QStringLiteral("1");
    return parts.join(QLatin1Char(' '));
}

void run_key(benchmark::State& state, const QString& label, bool repaint) {
    CalculatorGUI& gui = window();
    const QString text = expression_of_length(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        gui.update_display(text);
        QApplication::processEvents();
        state.ResumeTiming();
        gui.on_button_click(label);
        if (repaint) QApplication::processEvents();
    }
    state.SetComplexityN(state.range(0));
}

void BM_Key(benchmark::State& state, const char* label, bool repaint) {
    run_key(state, QString::fromUtf8(label), repaint);
}

// The same for a key press as the keyboard delivers it: to the display, which has the focus, and
// from there to the window's handling of typed keys.
void BM_KeyPress(benchmark::State& state, Qt::Key key, const char* text) {
    CalculatorGUI& gui = window();
    QWidget* display = gui.findChild<QTextEdit*>();
    const QString shown = expression_of_length(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        gui.update_display(shown);
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString::fromLatin1(text));
        QApplication::sendEvent(display, &press);
    }
    state.SetComplexityN(state.range(0));
}

void BM_UpdateDisplay(benchmark::State& state) {
    CalculatorGUI& gui = window();
    const QString text = expression_of_length(static_cast<int>(state.range(0)));
    for (auto _ : state) gui.update_display(text);
    state.SetComplexityN(state.range(0));
}

void BM_Evaluate(benchmark::State& state, bool repaint) {
    CalculatorGUI& gui = window();
    const QString text = expression_of_tokens(kTokenCount - 1 + kTokenCount % 2);
    for (auto _ : state) {
        state.PauseTiming();
        gui.update_display(text);
        QApplication::processEvents();
        state.ResumeTiming();
        gui.on_button_click(QStringLiteral("="));
        if (repaint) QApplication::processEvents();
    }
    if (!gui.holds_result()) state.SkipWithError("the expression did not evaluate");
}

}  // namespace

#define KEY_BENCHMARK(name, label, repaint)         \
    BENCHMARK_CAPTURE(BM_Key, name, label, repaint) \
        ->Arg(10)                                   \
        ->Arg(1000)                                 \
        ->Arg(10000)                                \
        ->Complexity(benchmark::oN)                 \
        ->Unit(benchmark::kMicrosecond)

KEY_BENCHMARK(digit, "7", false);
KEY_BENCHMARK(digit_repaint, "7", true);
KEY_BENCHMARK(operator, "+", false);
KEY_BENCHMARK(operator_repaint, "+", true);
KEY_BENCHMARK(delete, "DEL", false);
KEY_BENCHMARK(delete_repaint, "DEL", true);
BENCHMARK_CAPTURE(BM_KeyPress, digit, Qt::Key_7, "7")
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateDisplay)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Evaluate, equals_1000_tokens, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Evaluate, equals_1000_tokens_repaint, true)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // In-process and headless: the window is drawn on Qt's offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window_instance().reset();
    return 0;
}
