// Offers a text on the X clipboard as another program would, as plain text and in the
// calculator's own form at once (xclip offers one form only), and keeps it until another program
// takes the clipboard or 60 seconds have passed. Prints "offered" once the clipboard is its own.
// Usage: offer_clipboard <plain text> <text in the calculator's own form>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: offer_clipboard <plain text> <own form>\n");
        return 2;
    }
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(argv[1]));
    data->setData(QStringLiteral("application/x-veskaro-display"), QByteArray(argv[2]));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    QObject::connect(clipboard, &QClipboard::dataChanged, &app, [clipboard] {
        if (!clipboard->ownsClipboard()) QCoreApplication::quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    std::printf("offered\n");
    std::fflush(stdout);
    return app.exec();
}
