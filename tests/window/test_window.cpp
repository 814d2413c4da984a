// The built window: title, size, display settings, keypad and update_display.
#include <QGridLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include "gui.h"
#include "resources.h"
#include "version_files.h"
#include "window_fixture.h"

// Checks a newly built CalculatorGUI: its title and fixed size, the settings of its display, the 5
// by 5 keypad, and how key clicks and update_display change the text. One temporary folder with a
// VERSION file serves the whole run, and each test gets its own window that reads its data from
// there. init also finds the display, which the tests read through the shared pointer.
class TestWindow : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup();
    void title_and_size();
    void display_settings();
    void keypad_layout();
    void clicks_edit_the_display();
    void update_display_alignment();

  private:
    QTemporaryDir data;  // <data>/bin stands for the program's folder
    CalculatorGUI* window = nullptr;
    QTextEdit* display = nullptr;
};

void TestWindow::initTestCase() {
    QVERIFY(data.isValid());
    // The space before and the newline after the version are deliberate: the title test expects
    // "v4.5.6-fixture" with neither.
    version_files::place(data.filePath("bin"), " 4.5.6-fixture\n");
}

void TestWindow::init() {
    window = new CalculatorGUI(resources::data_dirs_for(data.filePath("bin")));
    // Exposed is enough, since these tests click and read but type no keys. The call also sets
    // `display`, replacing the pointer into the window deleted before.
    window_fixture::open(window, display, window_fixture::Shown::exposed);
}

void TestWindow::cleanup() {
    delete window;
    window = nullptr;
}

void TestWindow::title_and_size() {
    QCOMPARE(window->windowTitle(), QString("VESKARO v4.5.6-fixture"));
    QCOMPARE(window->size(), QSize(600, 750));
    // Minimum and maximum equal the size, so the window cannot be resized.
    QCOMPARE(window->minimumSize(), QSize(600, 750));
    QCOMPARE(window->maximumSize(), QSize(600, 750));
    QVERIFY(!window->holds_result());
}

void TestWindow::display_settings() {
    QCOMPARE(display->height(), 115);
    QVERIFY(display->isReadOnly());
    QCOMPARE(display->font().family(), QString("Arial"));
    QCOMPARE(display->font().pointSize(), 28);
    QCOMPARE(display->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(display->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(display->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    QCOMPARE(display->alignment(), Qt::AlignRight);
    QVERIFY(display->toPlainText().isEmpty());
}

void TestWindow::keypad_layout() {
    const QStringList rows[] = {
        {"C", "DEL", "(", ")", QString::fromUtf8("√")},
        {"7", "8", "9", QString::fromUtf8("÷"), "ln"},
        {"4", "5", "6", QString::fromUtf8("×"), "n!"},
        {"1", "2", "3", "-", QString::fromUtf8("xʸ")},
        {"0", ".", "=", "+", "%"},
    };
    auto* grid = window->centralWidget()->findChild<QGridLayout*>();
    QVERIFY(grid);
    // Five rows of five: a further item in the grid would fail here, though the loop below would
    // not visit it.
    QCOMPARE(grid->count(), 25);
    QCOMPARE(grid->spacing(), 10);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column) {
            auto* button = qobject_cast<QPushButton*>(grid->itemAtPosition(row, column)->widget());
            QVERIFY(button);
            const QString label = rows[row].at(column);
            QCOMPARE(button->text(), label);
            QCOMPARE(button->size(), QSize(105, 95));
            QCOMPARE(button->font().pointSize(), 22);
            // Sorts a label into its class: "7" and "." are numbers, "C" and "DEL" controls, and
            // the rest, such as "ln" or "=", operators.
            const bool number = label == "." || (label.size() == 1 && label.at(0).isDigit());
            const bool control = label == "C" || label == "DEL";
            const QString expected = number ? "number" : control ? "control" : "operator";
            QCOMPARE(button->property("btnClass").toString(), expected);
        }
    }
}

void TestWindow::clicks_edit_the_display() {
    // Clicks the key whose text is exactly `label`. QFAIL returns only from the lambda, but still
    // marks the test as failed.
    auto click = [this](const QString& label) {
        for (QPushButton* button : window->centralWidget()->findChildren<QPushButton*>()) {
            if (button->text() == label) return QTest::mouseClick(button, Qt::LeftButton);
        }
        QFAIL(qPrintable("no key " + label));
    };
    for (const char* label : {"1", "2", "+", "(", "3"}) click(label);
    // The spaces come from the window, not the clicks: five keys give eight characters.
    QCOMPARE(display->toPlainText(), QString("12 + ( 3"));
    click("DEL");
    // DEL takes away the 3 alone and leaves the space before it.
    QCOMPARE(display->toPlainText(), QString("12 + ( "));
    click("C");
    QCOMPARE(display->toPlainText(), QString());
}

void TestWindow::update_display_alignment() {
    // 200 digits without wrapping are far wider than the 600-pixel window, so the scroll bar has a
    // range and its two ends differ.
    const QString wide(200, '7');
    window->update_display(wide, true);
    QCOMPARE(display->toPlainText(), wide);
    QCOMPARE(display->alignment(), Qt::AlignLeft);
    QCOMPARE(display->textCursor().position(), 0);
    QCOMPARE(display->horizontalScrollBar()->value(), display->horizontalScrollBar()->minimum());

    // Without the second argument the same text is aligned right, with the cursor after its last
    // digit, at 200, and the view scrolled to the end.
    window->update_display(wide);
    QCOMPARE(display->alignment(), Qt::AlignRight);
    QCOMPARE(display->textCursor().position(), wide.size());
    QCOMPARE(display->horizontalScrollBar()->value(), display->horizontalScrollBar()->maximum());
}

QTEST_MAIN(TestWindow)
#include "test_window.moc"
