// The Guide, Controls and About commands.
#include <QDialog>
#include <QDir>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "gui.h"
#include "modal_catcher.h"
#include "version_files.h"
#include "window_fixture.h"

// Drives the calculator window through its menu bar and catches the windows that the three
// commands open. Before each test, init() builds a throwaway program folder with a VERSION file
// and opens a window on it; cleanup() takes both away, so a test may rewrite the folder freely.
// The data-driven tests get their rows from the _data slot of the same name. Expected texts come
// from the constants and about_info() below, and ModalCatcher holds what was shown so that it can
// be compared after the window has closed.
class TestMenus : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void menu_bar_items();
    void commands_data();
    void commands();
    void about_follows_the_version_file();
    void version_shown_as_written_data();
    void version_shown_as_written();

  private:
    std::unique_ptr<QTemporaryDir> data;  // <data>/bin stands for the program's folder
    CalculatorGUI* window = nullptr;
};

namespace {

// commands() compares this text whole, down to the last line break. The escapes stand in a narrow
// string, so commands_data() has to read it as UTF-8.
const char kGuide[] =
    "Simple guide:\n"
    "\n"
    "\u2022 Enter the mathematical expression conventionally (infix).\n"
    "\u2022 Single-operand operations (n!, ln): Enter the number first, then the operator. (e.g., '5 n!')\n"
    "\u2022 Root operation (\u221a): Behaves like a binary operator, enter in the format 'degree \u221a "
    "base'. "
    "If degree is negative the formula used is base^(1/degree).\n"
    "\u2022 If you want to enter a negative number or a longer expression into an operation (like \u221a, "
    "ln, n!), "
    "use parentheses '()'. (e.g., '3 \u221a (-8)' or 'ln (5+2)').\n"
    "\u2022 'C' clears the entire display, 'DEL' deletes the last character.\n"
    "\u2022 After pressing '=', the expression is evaluated.\n"
    "\u2022 Use the top-right theme button (\u2600/\U0001F319) to switch between dark and light mode.\n";

const char kControls[] =
    "Keyboard Shortcuts:\n"
    "\n"
    "\u2022 0-9, +, -, \u00d7, \u00f7, %, x\u02b8, (, ) : Standard input\n"
    "\u2022 . or , (Comma) : Decimal point\n"
    "\u2022 ! (Exclamation) : Factorial (n!)\n"
    "\u2022 S : Root (degree \u221a base)\n"
    "\u2022 L : Natural logarithm (ln)\n"
    "\u2022 Enter, Return or = : Evaluate (=)\n"
    "\u2022 Backspace : Delete last character (DEL)\n"
    "\u2022 Escape or Delete : Clear entire display (C)\n"
    "\n"
    "\u2022 Ctrl+H : Open Guide\n"
    "\u2022 Ctrl+M : Toggle dark/light mode\n"
    "\u2022 Ctrl+K : Open Controls\n"
    "\u2022 Ctrl+I : Open About\n";

// Builds the whole third label of the About window, so a stray space or line break around the
// version fails the comparison too.
QString about_info(const QString& version) {
    return "Version: " + version +
           QString::fromUtf8(
               "\n\nAuthors:\n"
               "\u2022 Quen Dorvath <qdorvath>\n"
               "\u2022 Lisse Ombrak <lombrak>\n"
               "\u2022 Tavo Renkel <trenkel>\n"
               "\u2022 Fenna Kolvar <fkolvar>\n");
}

}  // namespace

// The VERSION file must be in place before the window is constructed, because the title takes the
// version at start-up. The trailing line break in the file must not reach the title or the About
// text.
void TestMenus::init() {
    data = std::make_unique<QTemporaryDir>();
    QVERIFY(data->isValid());
    version_files::place(data->filePath("bin"), "1.2.3-fixture\n");
    window = new CalculatorGUI(resources::data_dirs_for(data->filePath("bin")));
    window_fixture::open(window);
}

void TestMenus::cleanup() {
    // The window goes first, while its folder still exists; resetting the pointer then deletes the
    // folder from disk.
    delete window;
    data.reset();
}

void TestMenus::menu_bar_items() {
    QStringList texts;
    for (QAction* action : window->menuBar()->actions()) {
        texts << action->text();
        QVERIFY(!action->menu());  // items act at once, without a drop-down
        QCOMPARE(action->shortcutContext(), Qt::ApplicationShortcut);
    }
    // The list is compared as a whole, so the order of the items and the absence of further ones
    // are checked too.
    QCOMPARE(texts, (QStringList{"Guide", "Controls", "About"}));
    // The bar has to be drawn inside the window: commands() clicks at a position within it, which
    // a system-wide menu bar would not offer.
    QVERIFY(!window->menuBar()->isNativeMenuBar());
}

void TestMenus::commands_data() {
    QTest::addColumn<QString>("how");  // "click" on the menu bar item, or the shortcut's key
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    for (const QString how : {"click", "shortcut"}) {
        QTest::addRow("Guide, %s", qPrintable(how)) << how << "Guide" << "Guide" << QString::fromUtf8(kGuide);
        QTest::addRow("Controls, %s", qPrintable(how))
            << how << "Controls" << "Controls" << QString::fromUtf8(kControls);
        // The text column stays empty for About, since commands() checks that window by its labels
        // instead.
        QTest::addRow("About, %s", qPrintable(how)) << how << "About" << "About" << QString();
    }
}

void TestMenus::commands() {
    QFETCH(QString, how);
    QFETCH(QString, item);
    QFETCH(QString, title);
    QFETCH(QString, text);

    auto* display = window->findChild<QTextEdit*>();
    // Leaves a finished result, 1 ÷ 4 = 0.25, on the display, so that a command which cleared,
    // retyped or re-evaluated it would show in the checks at the end.
    window->update_display("1 ÷ 4");
    window->on_button_click("=");
    const QString sheet = window->styleSheet();

    // The catcher must exist before the click or key press, as the modal window opens while that
    // event is being handled.
    ModalCatcher catcher;
    if (how == "click") {
        QAction* action = nullptr;
        for (QAction* candidate : window->menuBar()->actions()) {
            if (candidate->text() == item) action = candidate;
        }
        // Stops here when no item has the wanted text; otherwise the geometry below would be asked
        // for a null action.
        QVERIFY(action);
        QTest::mouseClick(window->menuBar(), Qt::LeftButton, {},
                          window->menuBar()->actionGeometry(action).center());
    } else {
        const Qt::Key key = item == "Guide" ? Qt::Key_H : item == "Controls" ? Qt::Key_K : Qt::Key_I;
        // The key goes to the text display rather than to the window, which shows that the
        // shortcut works while the display is the widget receiving keys.
        QTest::keyClick(display, key, Qt::ControlModifier);
    }

    QCOMPARE(catcher.boxes.size(), 1);
    const ModalCatcher::Box& box = catcher.boxes.first();
    QCOMPARE(box.title, title);
    if (item == "About") {
        QVERIFY(!(box.flags & Qt::WindowContextHelpButtonHint));
        // The count is checked before labels 0 and 2 are read, so neither index can be out of
        // range.
        QCOMPARE(box.labels.size(), 3);
        QCOMPARE(box.labels.at(0), QString("VESKARO"));
        QCOMPARE(box.labels.at(2), about_info("1.2.3-fixture"));
    } else {
        QCOMPARE(box.class_name, QString("QMessageBox"));
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.text, text);
    }
    // Nothing of the calculator changes, and a closed About window is gone.
    QCOMPARE(display->toPlainText(), QString("0.25"));
    QVERIFY(window->holds_result());
    QCOMPARE(window->styleSheet(), sheet);
    // Deletion may wait for the event loop, so the check is repeated while events run. QMessageBox
    // is a QDialog as well, so the Guide and Controls boxes are covered too.
    QTRY_VERIFY(window->findChildren<QDialog*>().isEmpty());
}

void TestMenus::about_follows_the_version_file() {
    // The file changes after start-up: About shows the new text, the title keeps the old one.
    QDir bin(data->filePath("bin"));
    QVERIFY(bin.remove("VERSION"));
    // The two leading spaces and the line break are there to be trimmed: the label expected below
    // is exactly "7.7.7-test".
    version_files::place(bin.path(), "  7.7.7-test\n");

    // A wide image is scaled into 96 x 96 with its proportions kept.
    QVERIFY(bin.mkpath("assets"));
    // Twice as wide as high: 512 shrinks to 96 by a factor of 0.1875, and 256 by the same factor
    // gives the 48 expected below. One plain colour stays the same colour under scaling, so its
    // pixels can be found by an exact match.
    QImage wide(512, 256, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QVERIFY(wide.save(bin.filePath("assets/icon-512.png")));

    ModalCatcher catcher;
    QTest::keyClick(window, Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().labels.at(2), about_info("7.7.7-test"));
    QCOMPARE(window->windowTitle(), QString("VESKARO v1.2.3-fixture"));

    // The red picture's extent in the drawn window.
    const QImage drawn = catcher.boxes.first().image;
    // Starts as a null rectangle and grows to the bounding box of the red pixels. A picture
    // stretched to 96 x 96 would give a height of 96.
    QRect red;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixelColor(x, y) == Qt::red) red |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(red.size(), QSize(96, 48));
}

void TestMenus::version_shown_as_written_data() {
    QTest::addColumn<QByteArray>("version");
    QTest::newRow("markup") << QByteArray("<b>2.0</b>");
    QTest::newRow("image tag") << QByteArray("<img src=\"/etc/hostname\">1.0");
    QTest::newRow("modified mark") << QByteArray("1.0[*]");
    // Qt reads a doubled "[*]" in a title as an escaped one, so single, doubled and bracketed
    // marks in one text show whether each of them survives.
    QTest::newRow("doubled and bracketed marks") << QByteArray("[*][*] [[*]] 2.0-beta+1 [*] <b>");
    QTest::newRow("two lines") << QByteArray("2.0\n<i>beta</i>");
}

// Whatever VERSION holds, the title bar and the About window show it as written: not as markup,
// and "[*]" not taken for the window-modified mark.
void TestMenus::version_shown_as_written() {
    QFETCH(QByteArray, version);
    const QString text = QString::fromUtf8(version);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    version_files::place(folder.filePath("bin"), version + "\n");
    // Declared after the folder, so it is destroyed before the folder is removed.
    CalculatorGUI shown(resources::data_dirs_for(folder.filePath("bin")));
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    // Read from the native window, because windowTitle() returns the text as it was set, before Qt
    // replaces the "[*]" marks. The handle exists only once the window has been created, hence the
    // show() above.
    QCOMPARE(shown.windowHandle()->title(), "VESKARO v" + text);

    // Through the item itself: the fixture's window holds the same application-wide shortcut.
    ModalCatcher catcher;
    for (QAction* action : shown.menuBar()->actions()) {
        if (action->text() == "About") action->trigger();
    }
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes.first().labels.at(2), about_info(text));
    // With automatic detection a label would take "<b>2.0</b>" for rich text, although its text()
    // would still compare equal; only the format reveals that.
    QCOMPARE(catcher.boxes.first().formats.at(2), Qt::PlainText);
}

// Creates the application object that the widgets need.
QTEST_MAIN(TestMenus)
#include "test_menus.moc"
