#pragma once

// The two appearances of the window, as Qt style sheets. They select widgets by class,
// by the theme button's object name `themeToggle` and by the keypad's `btnClass` property.
namespace themes {

extern const char kLight[];
extern const char kDark[];

}  // namespace themes
