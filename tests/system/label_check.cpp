// Reads a screenshot of the calculator window in the dark appearance as a user reads it: the 25 keys
// found by their background colours in five rows of five, each with its label drawn whole inside it
// (some text, clear of the key's edges, near its middle); the display with exactly the given number
// of glyphs of text, clear of its edges; the theme button whole, with its glyph inside.
// Usage: label_check <screenshot.png> <glyphs in the display>
// Prints what it found; exits 0 when everything is whole, 1 otherwise, 2 on bad usage.
#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QString>
#include <QVector>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The dark style sheet's colours.
constexpr QRgb kNumber = 0x3c3f41;
constexpr QRgb kOperator = 0x1a5276;
constexpr QRgb kControl = 0x7b241c;
constexpr QRgb kDisplay = 0x1e1e1e;
constexpr QRgb kThemeButton = 0x3a3a3a;
// A channel this bright is text, never a background or a border.
constexpr int kTextLevel = 0xb0;

// The keypad's classes row by row: c control, o operator, n number.
constexpr char kClasses[] =
    "ccooo"
    "nnnoo"
    "nnnoo"
    "nnnoo"
    "nnooo";

bool is_text(QRgb pixel) { return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= kTextLevel; }

// The grey of a key's border (#555), give or take its anti-aliasing; not the window's #2b2b2b.
bool is_border(QRgb pixel) {
    const int level = qGreen(pixel);
    return qAbs(qRed(pixel) - level) <= 8 && qAbs(qBlue(pixel) - level) <= 8 && level >= 0x40 &&
           level <= 0x80;
}

struct Region {
    QRgb colour;
    QRect box;
    int pixels;
};

// The 4-connected regions of exactly `colour`.
std::vector<Region> regions_of(const QImage& image, QRgb colour) {
    const int width = image.width(), height = image.height();
    std::vector<char> seen(std::size_t(width) * height, 0);
    std::vector<Region> found;
    std::vector<QPoint> stack;
    const auto matches = [&](int x, int y) { return (image.pixel(x, y) & 0xffffff) == colour; };
    for (int y0 = 0; y0 < height; ++y0) {
        for (int x0 = 0; x0 < width; ++x0) {
            if (seen[std::size_t(y0) * width + x0] || !matches(x0, y0)) continue;
            Region region{colour, QRect(x0, y0, 1, 1), 0};
            stack.push_back(QPoint(x0, y0));
            seen[std::size_t(y0) * width + x0] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++region.pixels;
                region.box |= QRect(p, QSize(1, 1));
                for (const QPoint& next : {QPoint(p.x() + 1, p.y()), QPoint(p.x() - 1, p.y()),
                                           QPoint(p.x(), p.y() + 1), QPoint(p.x(), p.y() - 1)}) {
                    if (next.x() < 0 || next.y() < 0 || next.x() >= width || next.y() >= height) continue;
                    char& mark = seen[std::size_t(next.y()) * width + next.x()];
                    if (mark || !matches(next.x(), next.y())) continue;
                    mark = 1;
                    stack.push_back(next);
                }
            }
            found.push_back(region);
        }
    }
    return found;
}

// The text pixels inside `box`, as 8-connected glyphs of at least two pixels, and their extent.
struct Text {
    QRect extent;
    int glyphs = 0;
};
Text text_in(const QImage& image, const QRect& box) {
    Text text;
    std::vector<char> seen(std::size_t(box.width()) * box.height(), 0);
    std::vector<QPoint> stack;
    for (int y0 = box.top(); y0 <= box.bottom(); ++y0) {
        for (int x0 = box.left(); x0 <= box.right(); ++x0) {
            char& first = seen[std::size_t(y0 - box.top()) * box.width() + (x0 - box.left())];
            if (first || !is_text(image.pixel(x0, y0))) continue;
            first = 1;
            stack.push_back(QPoint(x0, y0));
            int pixels = 0;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++pixels;
                text.extent |= QRect(p, QSize(1, 1));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const QPoint next(p.x() + dx, p.y() + dy);
                        if (!box.contains(next)) continue;
                        char& mark =
                            seen[std::size_t(next.y() - box.top()) * box.width() + (next.x() - box.left())];
                        if (mark || !is_text(image.pixel(next))) continue;
                        mark = 1;
                        stack.push_back(next);
                    }
                }
            }
            if (pixels >= 2) ++text.glyphs;
        }
    }
    return text;
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

int failures = 0;
void fail(const QString& what) {
    std::fprintf(stderr, "label_check: %s\n", qPrintable(what));
    ++failures;
}

// Text inside `box` that keeps clear of its edges.
bool clear_inside(const QRect& text, const QRect& box) { return box.adjusted(1, 1, -1, -1).contains(text); }

void check_keys(const QImage& image) {
    std::vector<Region> keys;
    for (QRgb colour : {kNumber, kOperator, kControl}) {
        for (const Region& region : regions_of(image, colour)) keys.push_back(region);
    }
    // Stray pixels of a key colour (anti-aliased edges) are no keys.
    const int largest = std::max_element(keys.begin(), keys.end(), [](auto& a, auto& b) {
                            return a.pixels < b.pixels;
                        })->pixels;
    keys.erase(
        std::remove_if(keys.begin(), keys.end(), [&](const Region& r) { return r.pixels * 3 < largest; }),
        keys.end());
    if (keys.size() != 25) {
        fail(QStringLiteral("found %1 keys, not 25").arg(keys.size()));
        return;
    }
    // Row by row: the five highest first, then left to right.
    std::sort(keys.begin(), keys.end(),
              [](auto& a, auto& b) { return a.box.center().y() < b.box.center().y(); });
    for (int row = 0; row < 5; ++row) {
        std::sort(keys.begin() + row * 5, keys.begin() + row * 5 + 5,
                  [](auto& a, auto& b) { return a.box.center().x() < b.box.center().x(); });
    }
    // A key cut by the window's edge or by its neighbour is smaller than the others and lacks its
    // border on that side.
    std::vector<int> widths, heights;
    for (const Region& key : keys) {
        widths.push_back(key.box.width());
        heights.push_back(key.box.height());
    }
    std::nth_element(widths.begin(), widths.begin() + 12, widths.end());
    std::nth_element(heights.begin(), heights.begin() + 12, heights.end());
    const QSize usual(widths[12], heights[12]);
    const int before = failures;
    for (int index = 0; index < 25; ++index) {
        const Region& key = keys[std::size_t(index)];
        const QString name = QStringLiteral("key in row %1, column %2 at %3")
                                 .arg(index / 5)
                                 .arg(index % 5)
                                 .arg(describe(key.box));
        if (index % 5 && qAbs(key.box.center().y() - keys[std::size_t(index - 1)].box.center().y()) > 2) {
            fail(name + QStringLiteral(": the keys are not in five rows of five"));
        }
        if (qAbs(key.box.width() - usual.width()) > 1 || qAbs(key.box.height() - usual.height()) > 1) {
            fail(
                name +
                QStringLiteral(": not the size of the others, %1x%2").arg(usual.width()).arg(usual.height()));
        }
        const QPoint middle = key.box.center();
        const QPoint outward[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        int unbordered = 0;
        for (const QPoint& step : outward) {
            QPoint edge(step.x() < 0   ? key.box.left()
                        : step.x() > 0 ? key.box.right()
                                       : middle.x(),
                        step.y() < 0   ? key.box.top()
                        : step.y() > 0 ? key.box.bottom()
                                       : middle.y());
            bool bordered = false;
            for (int i = 0; i < 3 && !bordered; ++i) {
                edge += step;
                bordered = image.rect().contains(edge) && is_border(image.pixel(edge));
            }
            if (!bordered) ++unbordered;
        }
        if (unbordered > 0) fail(name + QStringLiteral(": no border on %1 of its sides").arg(unbordered));
        const QRgb expected = kClasses[index] == 'c'   ? kControl
                              : kClasses[index] == 'o' ? kOperator
                                                       : kNumber;
        if (key.colour != expected) fail(name + QStringLiteral(": wrong colour for its place"));
        const Text label = text_in(image, key.box);
        if (label.glyphs == 0) {
            fail(name + QStringLiteral(": no label drawn"));
            continue;
        }
        if (!clear_inside(label.extent, key.box)) {
            fail(name + QStringLiteral(": label at %1 reaches the key's edge").arg(describe(label.extent)));
        }
        // A label cut on one side has its middle off the key's middle.
        if (qAbs(label.extent.center().x() - key.box.center().x()) > std::max(3, key.box.width() / 8)) {
            fail(name + QStringLiteral(": label at %1 is off the key's middle").arg(describe(label.extent)));
        }
    }
    if (failures == before) {
        std::printf("25 keys of %dx%d, every label inside its key\n", usual.width(), usual.height());
    }
}

void check_display(const QImage& image, int glyphs) {
    std::vector<Region> areas = regions_of(image, kDisplay);
    if (areas.empty()) {
        fail(QStringLiteral("no display found"));
        return;
    }
    const Region display =
        *std::max_element(areas.begin(), areas.end(), [](auto& a, auto& b) { return a.pixels < b.pixels; });
    const Text text = text_in(image, display.box);
    if (text.glyphs != glyphs) {
        fail(QStringLiteral("the display at %1 shows %2 glyphs, not %3")
                 .arg(describe(display.box))
                 .arg(text.glyphs)
                 .arg(glyphs));
    } else if (!clear_inside(text.extent, display.box)) {
        fail(QStringLiteral("the display's text at %1 reaches its edge").arg(describe(text.extent)));
    }
    // Its border lies around it, inside the window.
    if (!QRect(QPoint(1, 1), image.size() - QSize(2, 2)).contains(display.box)) {
        fail(QStringLiteral("the display at %1 is cut by the window's edge").arg(describe(display.box)));
    }
    std::printf("display %dx%d, text %dx%d in %d glyphs\n", display.box.width(), display.box.height(),
                text.extent.width(), text.extent.height(), text.glyphs);
}

void check_theme_button(const QImage& image) {
    std::vector<Region> areas = regions_of(image, kThemeButton);
    if (areas.empty()) {
        fail(QStringLiteral("no theme button found"));
        return;
    }
    const Region button =
        *std::max_element(areas.begin(), areas.end(), [](auto& a, auto& b) { return a.pixels < b.pixels; });
    // Its border lies around it, inside the window.
    if (!QRect(QPoint(1, 1), image.size() - QSize(2, 2)).contains(button.box)) {
        fail(QStringLiteral("the theme button at %1 is cut by the window's edge").arg(describe(button.box)));
    }
    const Text glyph = text_in(image, button.box);
    if (glyph.glyphs == 0 || !clear_inside(glyph.extent, button.box)) {
        fail(QStringLiteral("the theme button's glyph is not drawn whole inside it"));
    }
    std::printf("theme button %dx%d\n", button.box.width(), button.box.height());
}

}  // namespace

int main(int argc, char* argv[]) {
    int glyphs = 0;
    if (argc != 3 || std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), glyphs).ec != std::errc()) {
        std::fputs("usage: label_check <screenshot.png> <glyphs in the display>\n", stderr);
        return 2;
    }
    const QImage image(QString::fromLocal8Bit(argv[1]));
    if (image.isNull()) {
        std::fprintf(stderr, "label_check: cannot read %s\n", argv[1]);
        return 1;
    }
    std::printf("window %dx%d\n", image.width(), image.height());
    check_keys(image);
    check_display(image, glyphs);
    check_theme_button(image);
    return failures == 0 ? 0 : 1;
}
