// The styled start-up floor: the calculator's window as bare Qt, with the cost its look fixes and
// nothing of the program's own work. A 600x750 main window on X11 (where no Wayland compositor
// runs, the program names X11 to Qt at once), high-DPI scaling on, no GL; a non-native menu bar
// with three actions and the theme button in its corner; the display and the 25 keys with their
// glyph labels, "Arial" fonts, fixed sizes and btnClass; the dark style sheet. No icon, data
// file, shortcut or connection.
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "glyphs.h"
#include "keypad.h"
#include "metrics.h"
#include "themes.h"

using namespace metrics;

int main(int argc, char* argv[]) {
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 always scales, with high-DPI pixmaps.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
#endif
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("styled floor"));
    window.setFixedSize(kWindowWidth, kWindowHeight);
    QMenuBar* bar = window.menuBar();
    bar->setNativeMenuBar(false);
    for (const char* name : {"Guide", "Controls", "About"})
        bar->addAction(new QAction(QString::fromLatin1(name), &window));
    auto* theme = new QPushButton(QString::fromUtf8(glyph::sun), &window);
    theme->setCheckable(true);
    theme->setChecked(true);
    theme->setFlat(true);
    theme->setObjectName(QStringLiteral("themeToggle"));
    bar->setCornerWidget(theme, Qt::TopRightCorner);

    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    auto* display = new QTextEdit(central);
    display->setFixedHeight(kDisplayHeight);
    display->setReadOnly(true);
    display->setFont(QFont(QString::fromLatin1(kFontFamily), kDisplayFontPoints));
    layout->addWidget(display);
    auto* grid = new QGridLayout();
    grid->setSpacing(kKeypadSpacing);
    layout->addLayout(grid);
    const QFont key_font(QString::fromLatin1(kFontFamily), kKeyFontPoints);
    for (int index = 0; index < int(kKeypad.size()); ++index) {
        const KeypadKey& key = kKeypad[index];
        auto* button = new QPushButton(QString::fromUtf8(key.label));
        button->setFixedSize(kKeyWidth, kKeyHeight);
        button->setFont(key_font);
        button->setProperty("btnClass", QString::fromLatin1(button_class(key.kind)));
        grid->addWidget(button, index / kKeypadColumns, index % kKeypadColumns);
    }
    window.setStyleSheet(QString::fromUtf8(themes::kDark));
    window.show();
    return app.exec();
}
