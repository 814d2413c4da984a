// The window drawn smaller for a small screen: the factor for a screen, the sizes and the style
// sheets at that factor, and the window itself at several factors, every label whole and in its
// key, "15.5" whole in the display, and exactly as built again at factor 1.
#include <QGridLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <climits>

#include "fit.h"
#include "gui.h"
#include "metrics.h"
#include "themes.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// Checks the scaling in three layers: the arithmetic of fit, the lengths in the style sheets, then
// real CalculatorGUI windows whose grabbed image is searched for text. Each method ending in _data
// fills the rows that QtTest feeds to the method of the same name. The window test sets the scale,
// shows the window, types a sum, grabs one image and measures that image with the helpers
// in_window and text_in. The last test compares a rescaled window with one left alone. Before Qt 6
// a QMargins test column needs the metatype declared here.
Q_DECLARE_METATYPE(QMargins)
#endif

class TestFit : public QObject {
    Q_OBJECT

  private slots:
    void fitting_factor_data();
    void fitting_factor();
    void scaled_data();
    void scaled();
    void fitting_factor_fits_every_room();
    void sheets_data();
    void sheets();
    void window_at_factor_data();
    void window_at_factor();
    void back_to_factor_one();
};

namespace {

// The keys' border in the style sheets at factor 1; a label keeps clear of it.
constexpr int kKeyBorder = 2;
// A channel this bright is text (#eeeeee in the dark appearance), never a background or border.
constexpr int kTextLevel = 0xb0;

// The brightest channel decides, so a coloured label counts as text too: #eeeeee gives 0xee and
// passes, while the border's #555 gives 0x55 and does not. Faint anti-aliased edges also fall
// below the level, so a measured extent can be slightly smaller than the drawn glyph.
bool is_text(QRgb pixel) { return qMax(qRed(pixel), qMax(qGreen(pixel), qBlue(pixel))) >= kTextLevel; }

// The text drawn inside `area` of `shot`: its extent and its 8-connected glyphs.
struct Drawn {
    // Starts as a null rectangle, which a union ignores; it is still empty at the end exactly when
    // no text pixel was found.
    QRect extent;
    // Counts connected patches, not characters: two digits that touch count as one, and a sign
    // made of separate parts counts once for each part.
    int glyphs = 0;
};
// Scans the area row by row and flood-fills from each text pixel not yet seen, so every fill is
// one glyph. The fill keeps its own stack instead of recursing. `area` must lie inside the image,
// as the pixels are read without a further check.
Drawn text_in(const QImage& shot, const QRect& area) {
    Drawn drawn;
    QSet<quint64> seen;
    // Packs a point into one number, y in the upper 32 bits and x in the lower: (3, 2) becomes 2 *
    // 2^32 + 3. The step through quint32 keeps a negative x from spreading its sign bits over y.
    const auto key = [](const QPoint& p) { return (quint64(quint32(p.y())) << 32) | quint32(p.x()); };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen.contains(key(QPoint(x, y))) || !is_text(shot.pixel(x, y))) continue;
            ++drawn.glyphs;
            QVector<QPoint> stack{QPoint(x, y)};
            // Pixels are marked when they are pushed, not when they are popped; otherwise several
            // neighbours could push the same pixel.
            seen.insert(key(QPoint(x, y)));
            while (!stack.isEmpty()) {
                const QPoint p = stack.takeLast();
                drawn.extent |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint next = p + QPoint(dx, dy);
                        // The area is tested first, so no pixel outside it is read and a glyph
                        // crossing the edge is followed only up to the edge. The centre of the 3 x
                        // 3 block is `p` itself, already seen.
                        if (!area.contains(next) || seen.contains(key(next)) || !is_text(shot.pixel(next)))
                            continue;
                        seen.insert(key(next));
                        stack.append(next);
                    }
                }
            }
        }
    }
    return drawn;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// `window` must be an ancestor of `widget` for mapTo. The result can index the grabbed image
// directly because window_at_factor first checks that the image has the window's size.
QRect in_window(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

}  // namespace

void TestFit::fitting_factor_data() {
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("available");
    QTest::addColumn<double>("factor");

    const QSize window(600, 750);
    const QMargins title(1, 20, 1, 1);
    QTest::newRow("room to spare") << window << title << QSize(1920, 1168) << 1.0;
    // The frame adds 1 + 1 to the width and 20 + 1 to the height: 600 + 2 = 602 and 750 + 21 =
    // 771.
    QTest::newRow("exactly room") << window << title << QSize(602, 771) << 1.0;
    QTest::newRow("a pixel short") << window << title << QSize(602, 770) << 749.0 / 750;
    // 738 - 21 leaves 717 rows for 750, while the 1364 columns left are more than enough, so the
    // height decides.
    QTest::newRow("a 1366 x 768 laptop with a panel") << window << title << QSize(1366, 738) << 717.0 / 750;
    QTest::newRow("1920 x 1080 at 150 %, in logical pixels")
        << window << QMargins(1, 17, 1, 1) << QSize(1280, 690) << 672.0 / 750;
    QTest::newRow("a narrow screen: the width decides")
        << window << QMargins() << QSize(481, 2000) << 481.0 / 600;
    QTest::newRow("never below the smallest factor")
        << window << title << QSize(100, 100) << fit::kSmallestFactor;
    QTest::newRow("no room at all") << window << title << QSize(0, 0) << fit::kSmallestFactor;
    QTest::newRow("a negative area") << window << QMargins() << QSize(-600, -750) << fit::kSmallestFactor;
    QTest::newRow("the smallest area")
        << window << QMargins() << QSize(INT_MIN, INT_MIN) << fit::kSmallestFactor;
    QTest::newRow("the largest area") << window << title << QSize(INT_MAX, INT_MAX) << 1.0;
    // Two sides of INT_MAX add up to more than an int holds; the sum must not wrap round to a
    // small or negative frame that seems to leave room.
    QTest::newRow("the largest frame") << window << QMargins(INT_MAX, INT_MAX, INT_MAX, INT_MAX)
                                       << QSize(INT_MAX, INT_MAX) << fit::kSmallestFactor;
    // If the -50 at top and bottom were subtracted as they stand, 700 rows would become 800 and
    // the factor 1. Taken as 0, they leave 700 of 750.
    QTest::newRow("negative frame sides count as none")
        << window << QMargins(INT_MIN, -50, INT_MIN, -50) << QSize(600, 700) << 700.0 / 750;
    QTest::newRow("a window with no area fits anywhere") << QSize(0, 0) << title << QSize(0, 0) << 1.0;
    QTest::newRow("a window of negative size fits anywhere")
        << QSize(-600, 750) << title << QSize(10, 10) << 1.0;
    // The height loses 21 pixels and the width only 2, so the height decides. The factor is about
    // 1e-8 below 1, still far enough from it for QCOMPARE's tolerance on doubles.
    QTest::newRow("the largest window")
        << QSize(INT_MAX, INT_MAX) << title << QSize(INT_MAX, INT_MAX) << (double(INT_MAX) - 21) / INT_MAX;
}

void TestFit::fitting_factor() {
    QFETCH(QSize, window);
    QFETCH(QMargins, frame);
    QFETCH(QSize, available);
    QFETCH(double, factor);

    const double actual = fit::fitting_factor(window, frame, available);
    QCOMPARE(actual, factor);
    // At the smallest factor the window may be larger than the room, and at 1 it may leave room
    // over, so only the factors between them must fill a side. The width limit leaves out the
    // INT_MAX row, whose sums below would reach the end of int's range.
    if (actual < 1 && actual > fit::kSmallestFactor && window.width() < 100000) {
        // Drawn at that factor, the window and its frame fit, with no pixel to spare on one side.
        const int width =
            fit::scaled(window.width(), actual) + qMax(frame.left(), 0) + qMax(frame.right(), 0);
        const int height =
            fit::scaled(window.height(), actual) + qMax(frame.top(), 0) + qMax(frame.bottom(), 0);
        QVERIFY2(width <= available.width() && height <= available.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(width).arg(height)));
        // For the 1366 x 738 row the height is 717 + 21 = 738, which fills the room, while the
        // width is 573 + 2 = 575.
        QVERIFY(width == available.width() || height == available.height());
    }
}

void TestFit::scaled_data() {
    QTest::addColumn<int>("pixels");
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("expected");

    QTest::newRow("at 1, as it is") << 105 << 1.0 << 105;
    QTest::newRow("above 1, as it is") << 105 << 1.5 << 105;
    QTest::newRow("rounded down") << 105 << 0.9 << 94;
    // The quotient 717 / 750 is not exact in binary, so a product a hair under 717 must not be cut
    // to 716.
    QTest::newRow("a whole product stays whole") << 750 << 717.0 / 750 << 717;
    // 2 * 0.25 is 0.5, which would round down to nothing; a size that was there keeps at least one
    // pixel, whereas 0 stays 0 in the next row.
    QTest::newRow("never below 1") << 2 << 0.25 << 1;
    QTest::newRow("nothing stays nothing") << 0 << 0.5 << 0;
    QTest::newRow("a factor of 0") << 10 << 0.0 << 1;
    QTest::newRow("a negative factor") << 10 << -3.0 << 1;
    // NaN compares false with everything, so it slips through plain range checks; the size is
    // expected back unscaled.
    QTest::newRow("not a number") << 10 << qQNaN() << 10;
    QTest::newRow("the largest size") << INT_MAX << 0.5 << INT_MAX / 2;
}

void TestFit::scaled() {
    QFETCH(int, pixels);
    QFETCH(double, factor);
    QFETCH(int, expected);
    QCOMPARE(fit::scaled(pixels, factor), expected);
}

void TestFit::fitting_factor_fits_every_room() {
    // Every height of room from the smallest factor's to the whole window: the window fills it.
    const QSize window(metrics::kWindowWidth, metrics::kWindowHeight);
    // Starts one pixel above the height at the smallest factor, where the factor is no longer held
    // at its lower limit, and stops short of the full height, where it would be 1.
    for (int room = int(metrics::kWindowHeight * fit::kSmallestFactor) + 1; room < metrics::kWindowHeight;
         ++room) {
        const double factor = fit::fitting_factor(window, QMargins(), QSize(10000, room));
        QCOMPARE(fit::scaled(metrics::kWindowHeight, factor), room);
        // The integer division rounds down like the scaling: a 600 x 750 window in a room of 717
        // may be at most 430200 / 750 = 573 wide.
        QVERIFY(fit::scaled(metrics::kWindowWidth, factor) <=
                metrics::kWindowWidth * room / metrics::kWindowHeight);
    }
}

void TestFit::sheets_data() {
    QTest::addColumn<double>("factor");
    QTest::newRow("1") << 1.0;
    QTest::newRow("0.9") << 0.9;
    QTest::newRow("0.5") << 0.5;
    QTest::newRow("the smallest") << fit::kSmallestFactor;
    // The sheets take a factor below fit::kSmallestFactor as it is; here it shows that lengths
    // stop at 1px instead of vanishing.
    QTest::newRow("far below the smallest") << 0.01;
}

void TestFit::sheets() {
    QFETCH(double, factor);
    for (const char* sheet : {themes::kDark, themes::kLight}) {
        const QString original = QString::fromUtf8(sheet);
        const QString scaled = themes::scaled(sheet, factor);
        if (factor == 1) {
            QCOMPARE(scaled, original);
            continue;
        }
        // Only the lengths change: every other character, the colours' digits included, stays.
        const QRegularExpression length(QStringLiteral("\\b\\d+px"));
        // With each length replaced by the same letter, both sheets must be identical, which
        // covers selectors, colours and spacing in one comparison.
        QCOMPARE(QString(scaled).replace(length, QStringLiteral("L")),
                 QString(original).replace(length, QStringLiteral("L")));
        QRegularExpressionMatchIterator before = length.globalMatch(original);
        QRegularExpressionMatchIterator after = length.globalMatch(scaled);
        while (before.hasNext()) {
            QVERIFY(after.hasNext());
            const int pixels = before.next().captured().chopped(2).toInt();
            const int now = after.next().captured().chopped(2).toInt();
            // Lengths in the sheets round to the nearest pixel, unlike fit::scaled, which rounds
            // down: 3px at 0.9 is 2.7 and becomes 3px here, where fit::scaled would give 2.
            QCOMPARE(now, qMax(1, qRound(pixels * factor)));
        }
        QVERIFY(!after.hasNext());
    }
    // Literal results for one factor, as the loop above works out its expected values by a formula
    // that could share a mistake with the code under test.
    if (factor == 0.5) {
        const QString dark = themes::scaled(themes::kDark, factor);
        QVERIFY(dark.contains(QLatin1String("padding: 3px 7px;")));
        QVERIFY(dark.contains(QLatin1String("border: 1px solid #555;")));
        QVERIFY(dark.contains(QLatin1String("height: 6px;")));
    }
}

void TestFit::window_at_factor_data() {
    QTest::addColumn<double>("factor");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1366 x 768 with a panel") << 717.0 / 750;
    QTest::newRow("1280 x 720 with a panel") << 669.0 / 750;
    QTest::newRow("0.8") << 0.8;
    QTest::newRow("800 x 600 with a panel") << 0.72;
    QTest::newRow("0.6") << 0.6;
    QTest::newRow("0.5") << 0.5;
    QTest::newRow("0.4") << 0.4;
    QTest::newRow("the smallest") << fit::kSmallestFactor;
}

void TestFit::window_at_factor() {
    QFETCH(double, factor);
    CalculatorGUI window;
    window.set_drawing_scale(factor);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.drawing_scale(), factor);

    const auto size = [factor](int pixels) { return fit::scaled(pixels, factor); };
    QCOMPARE(window.size(), QSize(size(metrics::kWindowWidth), size(metrics::kWindowHeight)));
    QCOMPARE(window.styleSheet(), themes::scaled(themes::kDark, factor));
    auto* display = window.findChild<QTextEdit*>();
    QVERIFY(display);
    QCOMPARE(display->height(), size(metrics::kDisplayHeight));
    // The point size is the plain product, not rounded to whole points as the pixel sizes are to
    // whole pixels.
    QCOMPARE(display->font().pointSizeF(), metrics::kDisplayFontPoints * factor);

    // Type 12+3.5×(2-1)xʸ2 and "=".
    for (const char* key : {"1", "2", "+", "3", ".", "5", "×", "(", "2", "-", "1", ")", "xʸ", "2", "="}) {
        // The bracket is 1 and its square 1, so the sum is 12 + 3.5 = 15.5. The keys go in by
        // their labels, without the mouse or the keyboard.
        window.on_button_click(QString::fromUtf8(key));
    }
    QCOMPARE(display->toPlainText(), QStringLiteral("15.5"));
    // Lets pending layout and paint events run, so that the image shows the result just typed.
    QApplication::processEvents();
    const QImage shot = window.grab().toImage();
    // Holds only at a device pixel ratio of 1. From here on widget coordinates are used as pixel
    // positions in the image, which would be wrong at any other ratio.
    QCOMPARE(shot.size(), window.size());

    // Everything lies inside the window, and the keys inside the central widget, apart.
    const QRect whole = window.rect();
    const QRect central = in_window(window.centralWidget(), &window);
    QVERIFY2(whole.contains(central), qPrintable(describe(central)));
    QVERIFY2(central.contains(in_window(display, &window)),
             qPrintable(describe(in_window(display, &window))));
    auto* theme_button = window.findChild<QPushButton*>(QStringLiteral("themeToggle"));
    QVERIFY(theme_button);
    const QRect theme = in_window(theme_button, &window);
    QVERIFY2(whole.contains(theme), qPrintable(describe(theme)));
    QVERIFY2(factor < 0.5 || !text_in(shot, theme.adjusted(1, 1, -1, -1)).extent.isEmpty(),
             "no glyph on the theme button");

    // Searching below the central widget leaves out the theme button, which was looked up by name
    // above and is not one of the 25 keys.
    const QList<QPushButton*> keys = window.centralWidget()->findChildren<QPushButton*>();
    QCOMPARE(keys.size(), 25);
    QRect keypad;
    for (QPushButton* key : keys) {
        const QString label = key->text();
        QCOMPARE(key->size(), QSize(size(metrics::kKeyWidth), size(metrics::kKeyHeight)));
        QCOMPARE(key->font().pointSizeF(), metrics::kKeyFontPoints * factor);
        const QRect rect = in_window(key, &window);
        QVERIFY2(central.contains(rect), qPrintable(label + QLatin1Char(' ') + describe(rect)));
        for (QPushButton* other : keys) {
            QVERIFY2(other == key || !rect.intersects(in_window(other, &window)), qPrintable(label));
        }
        keypad |= rect;
        // Below half its size a label is a few pixels of faint anti-aliasing, too little to measure.
        if (factor < 0.5) continue;

        // The label's pixels lie inside the key, clear of its border and near its middle.
        const int border = qMax(1, qRound(kKeyBorder * factor));
        // One pixel further in than the border: at factor 1 the border is 2 and the label must
        // stay 3 pixels from each side; at 0.6 the border rounds to 1 and the margin is 2.
        const QRect inner = rect.adjusted(border + 1, border + 1, -border - 1, -border - 1);
        // Searches the whole key and not just `inner`, so that text running into the border is
        // found and then rejected.
        const Drawn drawn = text_in(shot, rect);
        QVERIFY2(!drawn.extent.isEmpty(), qPrintable(label + QStringLiteral(" is not drawn")));
        QVERIFY2(inner.contains(drawn.extent),
                 qPrintable(label + QStringLiteral(" is drawn at ") + describe(drawn.extent) +
                            QStringLiteral(", key inside ") + describe(inner)));
        // An eighth of the key's width is allowed, but at least 3 pixels: 10 for a key 80 wide, 3
        // for one 20 wide. The height is left to the check against `inner`.
        QVERIFY2(qAbs(drawn.extent.center().x() - rect.center().x()) <= qMax(3, rect.width() / 8),
                 qPrintable(label + QStringLiteral(" is off the middle of its key")));
    }
    QVERIFY(in_window(display, &window).bottom() < keypad.top());

    if (factor >= 0.5) {
        // "15.5" whole in the display: four glyphs, clear of the viewport's edges.
        const QRect viewport = in_window(display->viewport(), &window);
        const Drawn result = text_in(shot, viewport);
        // One patch each for 1, 5, the point and 5. A point lost in scaling or two digits run
        // together would give three.
        QCOMPARE(result.glyphs, 4);
        QVERIFY2(viewport.adjusted(1, 1, -1, -1).contains(result.extent),
                 qPrintable(describe(result.extent) + QStringLiteral(" in ") + describe(viewport)));
        // As wide as its font says: nothing of it is cut.
        const int advance = display->fontMetrics().horizontalAdvance(QStringLiteral("15.5"));
        // The extent runs from the first bright pixel to the last, without the blank space beside
        // the digits, so it is a little under the advance. For an advance of 50 it must be 40 to
        // 50 wide.
        QVERIFY2(result.extent.width() >= advance * 8 / 10 && result.extent.width() <= advance,
                 qPrintable(QStringLiteral("%1 of %2").arg(result.extent.width()).arg(advance)));
    }

    // The light appearance at the same factor.
    QTest::mouseClick(theme_button, Qt::LeftButton);
    // The window started dark, so one click must bring the light sheet at the current factor, not
    // at 1.
    QCOMPARE(window.styleSheet(), themes::scaled(themes::kLight, factor));
}

void TestFit::back_to_factor_one() {
    // A window drawn smaller and then at 1 again, as on a move to a larger screen, is the window as built.
    CalculatorGUI built;
    built.show();
    QVERIFY(QTest::qWaitForWindowExposed(&built));
    CalculatorGUI window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.set_drawing_scale(0.6);
    QApplication::processEvents();
    // Makes sure the smaller factor did change the picture; without this the comparisons below
    // would also pass if set_drawing_scale did nothing.
    QVERIFY(window.grab().toImage() != built.grab().toImage());
    window.set_drawing_scale(1);
    QApplication::processEvents();

    QCOMPARE(window.drawing_scale(), 1.0);
    QCOMPARE(window.size(), QSize(metrics::kWindowWidth, metrics::kWindowHeight));
    QCOMPARE(window.styleSheet(), QString::fromUtf8(themes::kDark));
    QCOMPARE(window.menuBar()->font(), built.menuBar()->font());
    // Equal fonts alone would not show this: a font set explicitly leaves the attribute behind
    // even if it has the original size, and the menu bar as built has none set.
    QVERIFY(!window.menuBar()->testAttribute(Qt::WA_SetFont));
    auto* layout = window.centralWidget()->layout();
    QCOMPARE(layout->contentsMargins(), built.centralWidget()->layout()->contentsMargins());
    QCOMPARE(layout->spacing(), built.centralWidget()->layout()->spacing());
    QCOMPARE(window.findChild<QTextEdit*>()->document()->documentMargin(),
             built.findChild<QTextEdit*>()->document()->documentMargin());
    // Last, since the checks above name the property that was not restored, while a difference in
    // pixels says only that something was.
    QCOMPARE(window.grab().toImage(), built.grab().toImage());
}

QTEST_MAIN(TestFit)
#include "test_fit.moc"
