#pragma once

#include <QFont>
#include <QString>

// The window's fixed sizes, in logical pixels (fonts in points): the one place they are written.
// The window is built from them at factor 1 and drawn smaller by scaling them (fit::scaled). The
// start-up benchmark's styled floor builds its window from the same figures.
namespace metrics {

inline constexpr int kWindowWidth = 600;
inline constexpr int kWindowHeight = 750;
inline constexpr int kDisplayHeight = 115;
inline constexpr int kDisplayFontPoints = 28;
inline constexpr int kKeyWidth = 105;
inline constexpr int kKeyHeight = 95;
inline constexpr int kKeyFontPoints = 22;
inline constexpr int kKeypadSpacing = 10;
inline constexpr char kFontFamily[] = "Arial";

// The window's font of `points` points, drawn at `factor`.
inline QFont window_font(int points, double factor) {
    const QString family = QString::fromLatin1(kFontFamily);
    if (factor >= 1) return QFont(family, points);
    QFont font(family);
    font.setPointSizeF(points * factor);
    return font;
}

}  // namespace metrics
