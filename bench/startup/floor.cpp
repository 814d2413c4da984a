// The start-up floor: a bare Qt window of the calculator's widgets (600x750 main window, a text
// display, 25 push buttons in a 5x5 grid, three menu actions) with no style sheet, icon, font or
// data file. With --gl it leaves Qt free to load the OpenGL stack, as a default Qt Widgets window does.
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstring>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 750;
constexpr int kRows = 5;
constexpr int kColumns = 5;

}  // namespace

int main(int argc, char* argv[]) {
    const bool allow_gl = argc > 1 && std::strcmp(argv[1], "--gl") == 0;
    if (!allow_gl) QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication app(argc, argv);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("floor"));
    window.setFixedSize(kWidth, kHeight);
    for (const char* name : {"Guide", "Controls", "About"}) {
        window.menuBar()->addAction(new QAction(QString::fromLatin1(name), &window));
    }
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QTextEdit(central));
    auto* grid = new QGridLayout();
    layout->addLayout(grid);
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            grid->addWidget(new QPushButton(QString::number(row * kColumns + column)), row, column);
        }
    }
    window.show();
    return app.exec();
}
