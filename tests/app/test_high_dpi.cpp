// The window on a scaled screen. Run with the scale it must find in EXPECTED_SCALE: offscreen with
// QT_SCALE_FACTOR, or on an X server whose Xft.dpi sets it (the high-DPI system test does that).
// The window keeps its 600 x 750 logical pixels, every key label is drawn inside its key, and the
// window icon and the About picture carry pixels for the scale.
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QtTest>
#include <algorithm>

#include "gui.h"
#include "modal_catcher.h"
#include "startup.h"
#include "window_fixture.h"

class TestHighDpi : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void logical_size();
    void labels_inside_keys();
    void sharp_pictures();

  private:
    CalculatorGUI* window = nullptr;
    qreal scale = 0;
};

namespace {

// The keys' border in the style sheets, in logical pixels; a label must keep clear of it.
constexpr int kKeyBorder = 2;
// A channel this bright is the label's text colour, never a key's background or border.
constexpr int kTextLevel = 0xb0;

bool is_text(QRgb pixel) { return qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel))) >= kTextLevel; }

}  // namespace

void TestHighDpi::initTestCase() {
    bool ok = false;
    scale = qEnvironmentVariable("EXPECTED_SCALE").toDouble(&ok);
    QVERIFY2(ok && scale > 1, "EXPECTED_SCALE must hold the screen's scale, above 1");
    window = new CalculatorGUI;
    window_fixture::open(window, window_fixture::Shown::exposed);
}

void TestHighDpi::cleanupTestCase() { delete window; }

void TestHighDpi::logical_size() {
    QCOMPARE(window->devicePixelRatioF(), scale);
    QCOMPARE(window->size(), QSize(600, 750));
    // The display's 28-point text fits its 115-pixel display with room to spare.
    auto* display = window->findChild<QTextEdit*>();
    QVERIFY(display);
    QVERIFY2(display->fontMetrics().height() < display->height() / 2,
             qPrintable(QString::number(display->fontMetrics().height())));
}

void TestHighDpi::labels_inside_keys() {
    // The screen's pixels on an X server. Qt's offscreen platform grabs at logical size only, so
    // there the window draws itself at the scale instead.
    const bool offscreen = QGuiApplication::platformName() == QLatin1String("offscreen");
    const auto take_shot = [this, offscreen] {
        return (offscreen ? window->grab() : window->screen()->grabWindow(window->winId())).toImage();
    };
    const QList<QPushButton*> keys = window->centralWidget()->findChildren<QPushButton*>();
    QCOMPARE(keys.size(), 25);
    // A key's rectangle in the shot's pixels.
    const auto device_rect = [this](const QPushButton* key, qreal ratio) {
        const QRectF logical(key->mapTo(window, QPoint(0, 0)), key->size());
        return QRect(qCeil(logical.left() * ratio), qCeil(logical.top() * ratio),
                     qFloor(logical.width() * ratio), qFloor(logical.height() * ratio));
    };
    // The pixels of the label's text inside a rectangle of the shot.
    const auto text_in = [](const QImage& shot, const QRect& device) {
        QRect drawn;
        for (int y = device.top(); y <= device.bottom(); ++y) {
            for (int x = device.left(); x <= device.right(); ++x) {
                if (is_text(shot.pixel(x, y))) drawn |= QRect(x, y, 1, 1);
            }
        }
        return drawn;
    };
    // On an X server the first frame reaches the screen some time after the window is exposed:
    // shots are taken until one shows text in every key, or the deadline passes and the checks
    // below say which label is missing.
    QImage shot;
    const auto every_key_drawn = [&] {
        shot = take_shot();
        const qreal ratio = qreal(shot.width()) / window->width();
        return std::all_of(keys.begin(), keys.end(), [&](const QPushButton* key) {
            return !text_in(shot, device_rect(key, ratio)).isEmpty();
        });
    };
    static_cast<void>(QTest::qWaitFor(every_key_drawn, 10000));
    const qreal ratio = qreal(shot.width()) / window->width();
    QVERIFY2(qAbs(ratio - scale) < 0.01, qPrintable(QString::number(ratio)));

    for (QPushButton* key : keys) {
        const QString label = key->text();
        // Measured: the label's extent in the key's font at the screen's logical density.
        const QRect text = key->fontMetrics().boundingRect(label);
        const int room = key->width() - 2 * kKeyBorder;
        QVERIFY2(
            text.width() < room && text.height() < key->height() - 2 * kKeyBorder,
            qPrintable(label + QStringLiteral(" measures %1 x %2").arg(text.width()).arg(text.height())));

        // Drawn: the label's pixels on the screen lie inside the key, clear of its border. A label
        // too wide for its key would be cut off at the border and touch it.
        const QRect device = device_rect(key, ratio);
        const QRect inner =
            device.adjusted(qCeil((kKeyBorder + 1) * ratio), qCeil((kKeyBorder + 1) * ratio),
                            -qCeil((kKeyBorder + 1) * ratio), -qCeil((kKeyBorder + 1) * ratio));
        const QRect drawn = text_in(shot, device);
        QVERIFY2(!drawn.isEmpty(), qPrintable(label + QStringLiteral(" is not drawn")));
        QVERIFY2(inner.contains(drawn),
                 qPrintable(label + QStringLiteral(" is drawn at %1,%2 %3x%4, key inside %5,%6 %7x%8")
                                        .arg(drawn.x())
                                        .arg(drawn.y())
                                        .arg(drawn.width())
                                        .arg(drawn.height())
                                        .arg(inner.x())
                                        .arg(inner.y())
                                        .arg(inner.width())
                                        .arg(inner.height())));
    }
}

void TestHighDpi::sharp_pictures() {
    const QPixmap icon = window->windowIcon().pixmap(QSize(32, 32));
    QCOMPARE(icon.devicePixelRatio(), scale);
    QCOMPARE(icon.width(), qRound(32 * scale));

    // Triggered directly: an X server without a window manager gives the window no focus.
    ModalCatcher catcher;
    for (QAction* action : window->menuBar()->actions()) {
        if (action->text() == QLatin1String("About")) action->trigger();
    }
    QCOMPARE(catcher.boxes.size(), 1);
    const QPixmap picture = catcher.boxes.first().pixmap;
    QVERIFY(!picture.isNull());
    QCOMPARE(picture.devicePixelRatio(), scale);
    QCOMPARE(picture.size(), QSize(qRound(96 * scale), qRound(96 * scale)));
}

int main(int argc, char* argv[]) {
    const auto x11_look = startup::set_scale({});
    // As the program starts: on X11 Qt would otherwise load Mesa's GLX client for widgets that may
    // draw with GL, and the DRI driver it opens is unloaded before LeakSanitizer reports, so that
    // what it keeps until exit could not even be told apart from this program's own leaks.
    startup::set_widget_attributes();
    QApplication app(argc, argv);
    TestHighDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_high_dpi.moc"
