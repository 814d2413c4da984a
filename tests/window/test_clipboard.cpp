// Copy, paste and quit: the window's standard edit keys.
#include <QClipboard>
#include <QMimeData>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QtTest>
#include <charconv>
#include <cmath>
#include <optional>

#include "gui.h"
#include "keypad.h"
#include "keypad_keys.h"
#include "modal_catcher.h"
#include "paste.h"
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
    void copy_with_nothing_leaves_the_clipboard();
    void own_form_only_from_this_window_data();
    void own_form_only_from_this_window();
    void trailing_equals_evaluates();
    void undo_and_redo();
    void typed_texts_keep_their_meaning();
    void every_standard_key_works();
    void quit_closes_the_window();

  private:
    void press(const QString& labels);  // key labels separated by spaces
    QString shown() const { return display->toPlainText(); }

    CalculatorGUI* window = nullptr;
    QTextEdit* display = nullptr;
};

namespace {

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
    // What the same text typed, as another program's plain text: null for the same display, empty
    // when refused.
    QTest::addColumn<QString>("typed");

    QTest::newRow("sum") << "1 2 + 3" << "12 + 3" << QString();
    QTest::newRow("result") << "1 2 + 3 =" << "15" << QString();
    QTest::newRow("negative result") << "2 - 7 =" << "-5" << QString();
    QTest::newRow("negative result continued")
        << "2 - 7 = xʸ 2" << "-5 ^ 2" << QString("0 - ( 5 ^ 2 ) ");  // -(5^2), as usually written
    QTest::newRow("exponent result") << "1 ÷ 1 0 0 0 0 0 =" << "1e-05" << QString();
    QTest::newRow("exponent result continued") << "1 ÷ 1 0 0 0 0 0 = × 3" << u("1e-05 × 3") << QString();
    QTest::newRow("negative exponent result") << "0 - 1 ÷ 1 0 0 0 0 0 =" << "-1e-05" << QString();
    QTest::newRow("fraction") << "1 ÷ 3 =" << "0.3333333333" << QString();
    QTest::newRow("long result") << "2 xʸ 1 0 0 =" << "1267650600228229401496703205376" << QString();
    QTest::newRow("zero before operator") << "- 4" << "0 - 4" << QString();
    QTest::newRow("parenthesised negative") << "( - 3 ) xʸ 2" << "( -3 ) ^ 2" << QString();
    QTest::newRow("negative parenthesis") << "( - ( 2 ) )" << "( - ( 2 ) ) " << QString();
    QTest::newRow("times before parenthesis") << "3 ( 4 )" << u("3 × ( 4 ) ") << QString();
    QTest::newRow("factorial") << "( 5 n! ) × 2" << u("( 5 ! ) × 2") << QString();
    QTest::newRow("ln before") << "ln 5" << "ln 5" << QString();
    QTest::newRow("ln after") << "5 ln" << "5 ln " << QString("");
    QTest::newRow("square root") << "√ 9" << u("2 √ 9") << QString("");
    QTest::newRow("root after operator") << "1 + √ 9" << u("1 + 2 √ 9") << QString("");
    QTest::newRow("cube root") << "3 √ 8" << u("3 √ 8") << QString("");
    QTest::newRow("power and remainder") << "2 xʸ 1 0 % 7" << "2 ^ 10 % 7" << QString();
    QTest::newRow("decimal point") << ". 5 + 1 ." << ".5 + 1." << QString();
    QTest::newRow("negative result, then a parenthesis")
        << "0 - 5 = × ( 2 )" << u("-5 × ( 2 ) ") << QString();
    QTest::newRow("deleted space after a parenthesis") << "( - DEL 6" << "(6" << "( 6";
    QTest::newRow("operator replacing ln at the start") << "ln % 9" << "% 9" << QString("");
}

void TestClipboard::round_trip() {
    QFETCH(QString, keys);
    QFETCH(QString, display);
    QFETCH(QString, typed);
    ModalCatcher catcher;
    press(keys);
    QCOMPARE(shown(), display);

    copy(window);
    QCOMPARE(QGuiApplication::clipboard()->text(), display);
    press("C");
    paste(window);
    QCOMPARE(shown(), display);
    QVERIFY(!window->holds_result());

    // The same text from another program: typed through the keys.
    press("C");
    set_clipboard(display);
    paste(window);
    QCOMPARE(shown(), typed.isNull() ? display : typed);
    QCOMPARE(catcher.boxes.size(), typed.isNull() || !typed.isEmpty() ? 0 : 1);
}

// Displays that only deleting or replacing entries makes ("(6", "% 9") come back from the
// window's own copy too: random keys, "=" and "DEL" included.
void TestClipboard::round_trip_of_any_display() {
    QStringList labels;
    for (const KeypadKey& key : kKeypad) labels << u(key.label);
    QRandomGenerator random(18);
    ModalCatcher catcher;
    for (int run = 0; run < 1000; ++run) {
        press("C");
        for (int count = random.bounded(1, 16); count > 0; --count) {
            window->on_button_click(labels.at(random.bounded(labels.size())));
        }
        const QString before = shown();
        QApplication::setActiveWindow(window);  // an error box may have taken it
        set_clipboard("7");
        copy(window);
        // Nothing to copy: the clipboard keeps what it had.
        QCOMPARE(QGuiApplication::clipboard()->text(), before.isEmpty() ? QString("7") : before);
        press("C");
        if (before.isEmpty()) continue;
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
    QTest::newRow("comma, s, l and !") << "" << "1,5*s9*(l2)+3!" << u("1.5 × 2 √ 9 × ( ln 2 ) + 3 ! ");
    QTest::newRow("display glyphs") << "" << u("6÷2×√4") << u("6 ÷ 2 × 2 √ 4");
    QTest::newRow("appended") << "1 +" << "2" << "1 + 2";
    QTest::newRow("digit replaces a result") << "1 + 2 =" << "7" << "7";
    QTest::newRow("operator continues a result") << "1 + 2 =" << "*7" << u("3 × 7");
    QTest::newRow("minus continues a result") << "1 + 2 =" << "-5" << "3 - 5";
    QTest::newRow("signed number on empty") << "" << "-5+3" << "-5 + 3";
    QTest::newRow("negative base in parentheses") << "" << "(-5)^2" << "( -5 ) ^ 2";
    QTest::newRow("negated power") << "" << "-(5^2)" << "0 - ( 5 ^ 2 ) ";
    QTest::newRow("signed factor in parentheses") << "" << "2*(-3)" << u("2 × ( -3 ) ");
    QTest::newRow("signed exponent in parentheses") << "" << "2^(-1)" << "2 ^ ( -1 ) ";
    QTest::newRow("factorial in parentheses") << "" << "(5!)+3" << "( 5 ! ) + 3";
    QTest::newRow("power of a result") << "0 - 5 =" << "^2" << "-5 ^ 2";
    QTest::newRow("minus and power after a result") << "1 + 2 =" << "-5^2" << "3 - 5 ^ 2";
    QTest::newRow("unicode minus") << "" << u("7\u22122") << "7 - 2";
    QTest::newRow("unicode minus opening") << "" << u("\u22125") << "-5";
    QTest::newRow("comma as decimal point") << "" << "1,5+2" << "1.5 + 2";
    QTest::newRow("comma before four digits") << "" << "1,5000" << "1.5000";
    QTest::newRow("comma opening a number") << "" << ",500" << ".500";
    QTest::newRow("comma after a leading zero") << "" << "0,500" << "0.500";
    QTest::newRow("minus and parenthesis on empty") << "" << "-(2)" << "0 - ( 2 ) ";
    QTest::newRow("exponent number") << "" << "2.5e-07+1" << "2.5e-07 + 1";
    QTest::newRow("minus after times") << "" << "2*-3" << u("2 × ( -3 ) ");
    QTest::newRow("double star") << "" << "2**3" << "2 ^ 3";
    QTest::newRow("thousands comma before a point") << "" << "1,234.5" << "1234.5";
    QTest::newRow("minus after power") << "" << "2^-1" << "2 ^ ( -1 ) ";
    QTest::newRow("operator after factorial") << "" << "5!+3" << "( 5 ! ) + 3";
    QTest::newRow("two minus signs") << "" << u("1\u2212\u22122") << "1 - ( -2 ) ";
    QTest::newRow("minus before a power") << "" << "-5^2" << "0 - ( 5 ^ 2 ) ";
    QTest::newRow("minus before a power in parentheses") << "" << "(-5^2)" << "( - ( 5 ^ 2 ) ) ";
    QTest::newRow("minus before a factorial") << "" << "-5!" << "0 - ( 5 ! ) ";
    QTest::newRow("sign on the display, power pasted") << "( -" << "5^2" << "( - ( 5 ^ 2 ) ";
    QTest::newRow("negative number after an operator") << u("2 ×") << "-5" << u("2 × ( -5 ) ");
    QTest::newRow("the longest paste")
        << "" << QString(pasted::kMaxLength, '1') << QString(pasted::kMaxLength, '1');
    QTest::newRow("a long expression")
        << "" << QString("(1+2)*").repeated(1000) + "3" << u("( 1 + 2 ) × ").repeated(1000) + "3";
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
    QTest::addColumn<QString>("keys");  // pressed after "1 2 + 3 =" and before the paste
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("named");  // each in the box's text

    QTest::newRow("letter") << "" << "2+x" << QStringList{"\"x\"", "character 3"};
    QTest::newRow("equals sign inside") << "" << "1=2" << QStringList{"\"=\"", "character 2"};
    QTest::newRow("dollar") << "" << "$5" << QStringList{"\"$\""};
    QTest::newRow("capital S, which Shift+S would type") << "" << "S9" << QStringList{"\"S\""};
    QTest::newRow("capital E outside a number") << "" << "E" << QStringList{"\"E\""};
    QTest::newRow("invisible character") << "" << QString("1") + QChar(0x7) << QStringList{"U+0007"};
    QTest::newRow("NUL") << "" << QString("5") + QChar(0) + "+3" << QStringList{"U+0000", "character 2"};
    QTest::newRow("character beyond the BMP") << "" << u("2+🌙") << QStringList{u("\"🌙\"")};
    QTest::newRow("too long") << "" << QString(pasted::kMaxLength + 1, '1') << QStringList{"10000"};
    QTest::newRow("expression too long") << "" << QString("s1+").repeated(3333) << QStringList{"20000"};
    QTest::newRow("nested too deep") << "" << QString("(s").repeated(4000) << QStringList{"200 deep"};
    QTest::newRow("thousands comma") << "" << "12,500*2" << QStringList{"character 3", "12,500"};
    QTest::newRow("thousands commas") << "" << "1,234,567" << QStringList{"character 2"};
    QTest::newRow("number before a root") << "" << u("2√9") << QStringList{"character 2", "degree", "factor"};
    QTest::newRow("two decimal points") << "" << "1.2.3" << QStringList{"character 4", "1.2.3"};
    QTest::newRow("a column of numbers") << "" << "12\n4" << QStringList{"character 4", "column"};
    QTest::newRow("power after a typed negative number") << "C ( - 5" << "^2" << QStringList{"character 1"};
    QTest::newRow("operator after an operator") << "2 +" << "*2" << QStringList{"character 1"};
}

void TestClipboard::paste_refuses() {
    QFETCH(QString, keys);
    QFETCH(QString, pasted);
    QFETCH(QStringList, named);
    press("1 2 + 3 =");
    press(keys);
    const QString before = shown();
    const bool result = window->holds_result();
    set_clipboard(pasted);
    {
        ModalCatcher catcher;
        paste(window);
        QCOMPARE(catcher.boxes.size(), 1);
        const ModalCatcher::Box& box = catcher.boxes.first();
        QCOMPARE(box.title, QString("Error"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY2(box.text.startsWith("Cannot paste:\n"), qPrintable(box.text));
        for (const QString& part : named) QVERIFY2(box.text.contains(part), qPrintable(box.text));
    }
    // The display is as it was, and still a result when it was one: a digit replaces it.
    QCOMPARE(shown(), before);
    QCOMPARE(window->holds_result(), result);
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

void TestClipboard::copy_with_nothing_leaves_the_clipboard() {
    set_clipboard("another program's text");
    copy(window);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("another program's text"));
    // A "C" after a result leaves nothing to copy either.
    press("2 + 3 = C");
    copy(window);
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("another program's text"));
}

// The window's own form brings back only the text this window copied; another program offering
// a text in both forms has it typed through the keys.
void TestClipboard::own_form_only_from_this_window_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("display");  // after the paste; empty when refused

    QTest::newRow("engine-style text") << "2*(3+4)" << u("2 × ( 3 + 4 ) ");
    QTest::newRow("parentheses only") << "(((((((" << "( ( ( ( ( ( ( ";
    QTest::newRow("leading remainder") << "% 9" << "";
    QTest::newRow("postfix text") << "2 3 +" << "";
    QTest::newRow("postfix text with glyphs") << u("3 4 × 2 ^") << "";
    QTest::newRow("unfinished power") << u("4 × 2 ^") << u("4 × 2 ^ ");
    QTest::newRow("minus before power") << "-5 ^ 2" << "0 - ( 5 ^ 2 ) ";
    QTest::newRow("glued glyph") << u("5 ×3") << u("5 × 3");
}

void TestClipboard::own_form_only_from_this_window() {
    QFETCH(QString, offered);
    QFETCH(QString, display);
    auto* data = new QMimeData;
    data->setText(offered);
    data->setData("application/x-veskaro-display", offered.toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
    ModalCatcher catcher;
    paste(window);
    QCOMPARE(shown(), display);
    QCOMPARE(catcher.boxes.size(), display.isEmpty() ? 1 : 0);

    // The same text copied by this window comes back as it was, when it is a display text.
    if (!pasted::is_display_form(offered)) return;
    window->update_display(offered);
    QApplication::setActiveWindow(window);  // the error box took it
    copy(window);
    press("C");
    paste(window);
    QCOMPARE(shown(), offered);
}

void TestClipboard::trailing_equals_evaluates() {
    ModalCatcher catcher;
    set_clipboard("2+3=");
    paste(window);
    QCOMPARE(shown(), QString("5"));
    QVERIFY(window->holds_result());
    // "=" with white space after it, and the Unicode minus.
    set_clipboard(u("*(7\u22121) = \n"));
    paste(window);
    QCOMPARE(shown(), QString("30"));
    // A failing expression: the error box of "=", with the pasted expression left in place.
    press("C");
    set_clipboard("2+=");
    paste(window);
    QCOMPARE(shown(), QString("2 + "));
    QCOMPARE(catcher.boxes.size(), 1);
    QVERIFY(catcher.boxes.first().text.startsWith("Invalid expression:"));
}

void TestClipboard::undo_and_redo() {
    const auto undo = [this] { QTest::keySequence(window, QKeySequence(QKeySequence::Undo)); };
    // Redo is Ctrl+Shift+Z and Ctrl+Y alike: the steps below take them in turn.
    bool by_y = false;
    const auto redo = [this, &by_y] {
        by_y = !by_y;
        if (by_y)
            QTest::keyClick(window, Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    };
    ModalCatcher catcher;
    press("1 2 +");
    set_clipboard("3");
    paste(window);
    press("=");
    QCOMPARE(shown(), QString("15"));
    QVERIFY(window->holds_result());
    press("C");

    // Each key press, the paste, the evaluation and the clear is one step back.
    const std::pair<QString, bool> back[] = {{"15", true},  {"12 + 3", false}, {"12 + ", false},
                                             {"12", false}, {"1", false},      {"", false}};
    for (const auto& [text, result] : back) {
        undo();
        QCOMPARE(shown(), text);
        QCOMPARE(window->holds_result(), result);
    }
    undo();  // nothing further back
    QCOMPARE(shown(), QString());
    for (int step = 4; step >= 0; --step) {
        redo();
        QCOMPARE(shown(), back[step].first);
        QCOMPARE(window->holds_result(), back[step].second);
    }
    redo();
    QCOMPARE(shown(), QString());  // the clear again
    // A restored result is a result: a digit starts anew, and a new key ends the redo steps.
    undo();
    press("7");
    QCOMPARE(shown(), QString("7"));
    redo();
    QCOMPARE(shown(), QString("7"));
    // A refused paste and a failed "=" are no steps.
    press("×");
    set_clipboard("2+x");
    paste(window);
    press("=");
    QApplication::setActiveWindow(window);  // the error boxes took it
    undo();
    QCOMPARE(shown(), QString("7"));
    QCOMPARE(catcher.boxes.size(), 2);

    // The history is bounded: of 120 digits typed, undo takes back the last 100.
    press("C");
    for (int count = 0; count < 120; ++count) press("1");
    for (int count = 0; count < 150; ++count) undo();
    QCOMPARE(shown(), QString(20, '1'));
}

namespace {

// The usual reading of a typed formula, independent of the calculator: + - * / % ^ ! ln ( ),
// unary minus below "^" (-5^2 is -25), "^" grouping from the right, "!" binding first, "%" the
// remainder of floored division, "**" a power, a product implied before "(" or "ln(" after a
// number or ")", "," and "."
// both decimal points, "−" a minus. No value for a malformed text or a failing operation.
class Reading {
  public:
    explicit Reading(const QString& text) : s_(QString(text).replace(QChar(0x2212), '-').remove(' ')) {
        if (s_.endsWith('=')) s_.chop(1);
    }
    std::optional<double> value() {
        const std::optional<double> v = sum();
        if (!v || at_ != s_.size() || !std::isfinite(*v)) return std::nullopt;
        return v;
    }

  private:
    bool take(QChar c) {
        if (at_ < s_.size() && s_.at(at_) == c) return ++at_, true;
        return false;
    }
    std::optional<double> sum() {
        std::optional<double> v = term();
        while (v) {
            if (take('+')) {
                const auto r = term();
                v = r ? std::optional<double>(*v + *r) : std::nullopt;
            } else if (take('-')) {
                const auto r = term();
                v = r ? std::optional<double>(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    std::optional<double> term() {
        std::optional<double> v = unary();
        while (v) {
            QChar op;
            if (s_.mid(at_).startsWith("**"))
                break;  // a power
            else if (take('*'))
                op = '*';
            else if (take('/'))
                op = '/';
            else if (take('%'))
                op = '%';
            else if (at_ < s_.size() && (s_.at(at_) == '(' || s_.mid(at_).startsWith("ln(")))
                op = '(';  // implied product
            else
                break;
            const auto r = unary();
            if (!r || ((op == '/' || op == '%') && *r == 0)) return std::nullopt;
            v = op == '/' ? *v / *r : op == '%' ? *v - *r * std::floor(*v / *r) : *v * *r;
        }
        return v;
    }
    std::optional<double> unary() {
        if (take('-')) {
            const auto v = unary();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (take('+')) return unary();
        return power();
    }
    std::optional<double> power() {
        const auto base = postfix();
        if (!base) return base;
        if (s_.mid(at_).startsWith("**")) {
            at_ += 2;  // "**" is "^"
        } else if (!take('^')) {
            return base;
        }
        const auto exponent = unary();
        if (!exponent) return std::nullopt;
        const double v = std::pow(*base, *exponent);
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    std::optional<double> postfix() {
        std::optional<double> v = primary();
        while (v && take('!')) {
            if (*v < 0 || *v != std::floor(*v) || *v > 170) return std::nullopt;
            double f = 1;
            for (int k = 2; k <= int(*v); ++k) f *= k;
            v = f;
        }
        return v;
    }
    std::optional<double> primary() {
        if (take('(')) {
            const auto v = sum();
            return v && take(')') ? v : std::nullopt;
        }
        if (s_.mid(at_).startsWith("ln(")) {
            at_ += 2;
            const auto v = primary();
            return v && *v > 0 ? std::optional<double>(std::log(*v)) : std::nullopt;
        }
        int end = at_;
        while (end < s_.size() && (s_.at(end).isDigit() || s_.at(end) == '.' || s_.at(end) == ',')) ++end;
        const std::string digits = s_.mid(at_, end - at_).replace(',', '.').toStdString();
        if (digits.empty() || digits == "." || std::count(digits.begin(), digits.end(), '.') > 1)
            return std::nullopt;
        at_ = end;
        // The C reading of the digits, whatever the locale: std::stod would follow it.
        double value = 0;
        const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (error != std::errc() || rest != digits.data() + digits.size()) return std::nullopt;
        return value;
    }

    QString s_;
    int at_ = 0;
};

}  // namespace

// Many random typed formulas: whenever a paste takes one, "=" gives the value it usually means,
// or fails where it has none; a paste never turns it into another number.
void TestClipboard::typed_texts_keep_their_meaning() {
    const QStringList pieces = {"1", "2", "3", "7", "12", "0.5", "2,5", "1,500", "+",   "-", u("\u2212"), "*",
                                "/", "%", "^", "(", "(",  ")",   ")",   "!",     "ln(", " ", "**"};
    QRandomGenerator random(25);
    ModalCatcher catcher;
    int taken = 0;
    int valued = 0;
    for (int run = 0; run < 3000; ++run) {
        QString text;
        for (int count = random.bounded(1, 10); count > 0; --count)
            text += pieces.at(random.bounded(pieces.size()));
        if (random.bounded(4) == 0) text += '=';
        // An empty display puts a zero before a leading operator: no usual reading to compare with.
        if (text.trimmed().isEmpty() || QString("+*/%^!)=").contains(text.trimmed().at(0))) continue;
        press("C");
        catcher.boxes.clear();
        QApplication::setActiveWindow(window);
        set_clipboard(text);
        paste(window);
        if (!catcher.boxes.isEmpty() && catcher.boxes.first().text.startsWith("Cannot paste:")) {
            QCOMPARE(shown(), QString());
            continue;
        }
        const QString pasted = shown();
        if (pasted.isEmpty()) continue;  // white space only: nothing typed
        ++taken;
        if (!text.endsWith('=')) window->on_button_click("=");
        const std::optional<double> meant = Reading(text).value();
        const bool failed = !catcher.boxes.isEmpty();
        const QString what =
            text + " -> " + pasted + " -> " + (failed ? catcher.boxes.first().text : shown());
        if (!meant) {
            QVERIFY2(failed, qPrintable(what));
            continue;
        }
        ++valued;
        QVERIFY2(!failed, qPrintable(what));
        bool number = false;
        const double value = shown().toDouble(&number);  // QString reads numbers in the C locale
        QVERIFY2(number && std::fabs(value - *meant) <= 1e-9 * std::max(1.0, std::fabs(*meant)),
                 qPrintable(what));
    }
    // The check saw enough texts taken and evaluated to mean something.
    QVERIFY2(taken > 300 && valued > 150,
             qPrintable(QString("%1 taken, %2 with a value").arg(taken).arg(valued)));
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
