#pragma once

// The two appearances of the window, as Qt style sheets. They select widgets by class,
// by the theme button's object name `themeToggle` and by the keypad's `btnClass` property.
class QString;

namespace themes {

extern const char kLight[];
extern const char kDark[];

// `sheet` for a window drawn at `factor` (at most 1): every length in pixels times the factor,
// rounded, and at least 1 where it was; at 1 the sheet as it is.
QString scaled(const char* sheet, double factor);

}  // namespace themes
