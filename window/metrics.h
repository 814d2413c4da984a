#pragma once

// The window's fixed sizes, in logical pixels (fonts in points). The start-up benchmark's styled
// floor builds its window from the same figures.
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

}  // namespace metrics
