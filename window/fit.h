#pragma once

#include <QByteArray>
#include <QList>
#include <QMargins>
#include <QPair>
#include <QSize>
#include <functional>

class QWidget;

// Fitting the window to a screen too small for it: the window is drawn smaller, every size and font
// by one factor, never through Qt's own scale factor, which does not draw everything below 1.
namespace fit {

// The smallest factor a window is drawn at.
inline constexpr double kSmallestFactor = 0.25;

// The factor at which a window of `window` pixels inside a frame of `frame` fits an area of
// `available` pixels, all in the same (Qt's logical) pixels: 1 when it fits as it is, else the
// largest factor at which scaled(width) and scaled(height) fit with the frame, never below
// kSmallestFactor. Any sizes, huge, zero or negative, are taken without overflow: a frame side below
// 0 counts as 0, a window with no area fits as it is, an area with no room gives kSmallestFactor.
double fitting_factor(QSize window, QMargins frame, QSize available);

// `pixels` drawn at `factor` (at most 1): rounded down, so that the parts of the window never add up
// to more than the whole, and at least 1 where `pixels` is; exactly `pixels` at 1.
int scaled(int pixels, double factor);

// Whether Qt draws the whole window at `scale`, the whole of Qt's scale on a screen (the desktop's
// times QT_SCALE_FACTOR, or QT_SCREEN_SCALE_FACTORS's factor for it times QT_SCALE_FACTOR): from 1
// up to the scale at which the window's height is the largest side of an X11 window.
bool qt_draws_whole(double scale);

// Removes QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS from the environment where Qt would take
// their value but not draw the whole window with it (qt_draws_whole) on a desktop whose own scale
// is `desktop` (1 where it is not known, or not finite or positive): zero, negative, not finite,
// tiny, huge, or below 1 in all. Returns each variable removed, with its value. Qt reads them when
// its application object is made: this is called before. user_sets_scale judges by the same
// desktop scale from then on.
QList<QPair<QByteArray, QByteArray>> pass_over_undrawable_scales(double desktop);

// Whether the user set one of Qt's variables that set or turn off its scaling to a value Qt takes
// and draws the window with: then the window keeps its size whatever the screen, as the user chose.
// A value Qt cannot read (QT_SCALE_FACTOR=abc, or empty) counts as unset, as Qt counts it, and so
// does one it cannot draw with (pass_over_undrawable_scales).
bool user_sets_scale();

// Makes `window` fit the screen it opens on: from its first showing it finds the factor at which it
// and its window manager's frame fit the screen's available area (the monitor less the panels) and
// hands it to `draw_at`, at once and again whenever the frame, the screen or its area change it.
// `size` is the window's size at factor 1. Before the window manager has framed the window, a usual
// title bar is assumed, and only where the window does not fit even without one; once the real
// frame is known the factor is corrected, before the window has drawn itself. Does nothing where
// the user set Qt's scale (user_sets_scale) or where the platform shows no screen (offscreen, minimal).
void fit_to_screen(QWidget* window, QSize size, std::function<void(double)> draw_at);

// Keeps every visible window of the program (its boxes and dialogs too) wholly on the screen when
// the screen's available area changes, as fit_to_screen keeps its window: moved into the area, or
// when larger than it, onto the screen at least. A window that fit_to_screen fits is left to that.
// Nothing on Wayland, where the compositor alone places windows. Called once the application
// object exists.
void keep_windows_on_screen();

}  // namespace fit
