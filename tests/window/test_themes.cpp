// The dark and light appearances and the switch between them.
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include "gui.h"
#include "modal_catcher.h"
#include "window_fixture.h"

// Opens a new CalculatorGUI for each test row, switches its appearance with the theme button or
// Ctrl+M, and checks the outcome in the button, the style sheet and the pixels drawn. init fills
// the window and button pointers that the tests and both helpers share, and cleanup deletes the
// window. A window starts dark, so rows for the light appearance switch once before they look.
// Boxes opened from the window are recorded by a ModalCatcher and judged by their images.
class TestThemes : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void starts_dark();
    void switching_data();
    void switching();
    void rendered_colours_data();
    void rendered_colours();
    void switch_keeps_the_expression();
    void boxes_follow_the_appearance_data();
    void boxes_follow_the_appearance();

  private:
    QColor menu_bar_colour() const;
    void switch_by(const QString& how);

    CalculatorGUI* window = nullptr;
    QPushButton* button = nullptr;
};

namespace {
// The button shows the sun while the window is dark and the moon while it is light.
const QString kSun = QString::fromUtf8("\u2600");
const QString kMoon = QString::fromUtf8("\U0001F319");
const QColor kDarkBackground("#2b2b2b");
const QColor kLightBackground("#f2f2f2");
}  // namespace

void TestThemes::init() {
    window = new CalculatorGUI;
    // Waits for an active window, the default of open, because tests here type keys into it.
    window_fixture::open(window);
    button = window->findChild<QPushButton*>("themeToggle");
    QVERIFY(button);
}

// The button is a descendant of the window and goes with it; init sets both pointers again before
// the next test.
void TestThemes::cleanup() { delete window; }

// The menu bar's background, sampled between its items and the theme button.
QColor TestThemes::menu_bar_colour() const {
    QMenuBar* bar = window->menuBar();
    const QImage image = bar->grab().toImage();
    return image.pixelColor(bar->width() / 2, bar->height() / 2);
}

// Only "click" uses the mouse; any other value of `how` types Ctrl+M.
void TestThemes::switch_by(const QString& how) {
    if (how == "click") {
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        QTest::keyClick(window, Qt::Key_M, Qt::ControlModifier);
    }
}

void TestThemes::starts_dark() {
    QVERIFY(button->isCheckable());
    QVERIFY(button->isChecked());
    QCOMPARE(button->text(), kSun);
    QCOMPARE(window->menuBar()->cornerWidget(Qt::TopRightCorner), button);
    QCOMPARE(menu_bar_colour(), kDarkBackground);
}

void TestThemes::switching_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("button click") << "click";
    QTest::newRow("Ctrl+M") << "ctrl+m";
}

void TestThemes::switching() {
    QFETCH(QString, how);
    // Kept so that the second switch can be checked to bring back exactly the same sheet, not just
    // a similar dark one.
    const QString dark_sheet = window->styleSheet();

    switch_by(how);
    QVERIFY(!button->isChecked());
    QCOMPARE(button->text(), kMoon);
    QVERIFY(window->styleSheet() != dark_sheet);
    QCOMPARE(menu_bar_colour(), kLightBackground);

    switch_by(how);
    QVERIFY(button->isChecked());
    QCOMPARE(button->text(), kSun);
    QCOMPARE(window->styleSheet(), dark_sheet);
    QCOMPARE(menu_bar_colour(), kDarkBackground);
}

void TestThemes::rendered_colours_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("part");  // a key's label, "display", "menu bar" or "theme button"
    QTest::addColumn<QColor>("colour");

    struct Row {
        const char* name;
        const char* part;
        const char* dark;
        const char* light;
    };
    const Row rows[] = {
        {"number key", "7", "#3c3f41", "#ffffff"},
        {"operator key", "+", "#1a5276", "#d6eaf8"},
        {"control key", "C", "#7b241c", "#fadbd8"},
        {"display", "display", "#1e1e1e", "#ffffff"},
        {"menu bar", "menu bar", "#2b2b2b", "#f2f2f2"},
        {"theme button", "theme button", "#3a3a3a", "#ffffff"},
    };
    // Each entry gives two test rows: "number key" becomes "dark, number key" expecting #3c3f41
    // and "light, number key" expecting #ffffff. Qt Test stores the const char* part as a QString,
    // which fits the column's type.
    for (const Row& row : rows) {
        QTest::addRow("dark, %s", row.name) << true << row.part << QColor(row.dark);
        QTest::addRow("light, %s", row.name) << false << row.part << QColor(row.light);
    }
}

// The background drawn a few pixels below the top edge, clear of borders, labels and menu items.
void TestThemes::rendered_colours() {
    QFETCH(bool, dark);
    QFETCH(QString, part);
    QFETCH(QColor, colour);
    if (!dark) switch_by("click");

    // Stays null when no widget matches `part`, which fails the check below before anything is
    // grabbed.
    QWidget* widget = nullptr;
    if (part == "display") {
        widget = window->findChild<QTextEdit*>();
    } else if (part == "menu bar") {
        widget = window->menuBar();
    } else if (part == "theme button") {
        widget = button;
    } else {
        // Searches the central widget only, which leaves out the theme button in the menu bar's
        // corner.
        for (QPushButton* key : window->centralWidget()->findChildren<QPushButton*>()) {
            if (key->text() == part) widget = key;
        }
    }
    QVERIFY(widget);
    QCOMPARE(widget->grab().toImage().pixelColor(widget->width() / 2, 6), colour);
}

void TestThemes::switch_keeps_the_expression() {
    auto* display = window->findChild<QTextEdit*>();
    // The result is shown left-aligned, while update_display with text alone aligns right, so a
    // switch that merely set the text again would be noticed.
    window->update_display("2 ^ 200");
    window->on_button_click("=");
    QVERIFY(window->holds_result());
    const QString result = display->toPlainText();
    QCOMPARE(display->alignment(), Qt::AlignLeft);

    // Three switches go to light, dark and light again, so both directions are covered and the
    // test ends in the other appearance.
    switch_by("ctrl+m");
    switch_by("click");
    switch_by("click");
    QCOMPARE(display->toPlainText(), result);
    QCOMPARE(display->alignment(), Qt::AlignLeft);
    QVERIFY(window->holds_result());
    // A digit typed after a result replaces it. Getting "7" alone, not the result with a 7 added,
    // shows that the window still acts on the held result.
    window->on_button_click("7");
    QCOMPARE(display->toPlainText(), QString("7"));
}

void TestThemes::boxes_follow_the_appearance_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("background");
    QTest::newRow("dark") << true << kDarkBackground;
    QTest::newRow("light") << false << kLightBackground;
}

void TestThemes::boxes_follow_the_appearance() {
    QFETCH(bool, dark);
    QFETCH(QColor, background);
    if (!dark) switch_by("click");

    // Must exist before the first key is typed, since the loop counts the boxes it has recorded.
    ModalCatcher catcher;
    int opened = 0;
    for (const Qt::Key key : {Qt::Key_H, Qt::Key_K, Qt::Key_I}) {
        // The box before may have taken the activation, so the window is made active again for
        // each key.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, key, Qt::ControlModifier);
        // Expects 1, 2 and 3 boxes after the three keys, so a key that opens none or two fails at
        // once.
        QCOMPARE(catcher.boxes.size(), ++opened);
    }
    for (const ModalCatcher::Box& box : catcher.boxes) {
        // Samples a pixel just inside the top-left corner; the box's title is the failure message,
        // telling which of the three is wrong.
        QVERIFY2(box.image.pixelColor(1, 1) == background, qPrintable(box.title));
    }
}

QTEST_MAIN(TestThemes)
#include "test_themes.moc"
