// Qt's scale variables: which of them the user set to a value Qt takes, and which values Qt would
// take but cannot draw the window with.
#include <QByteArray>
#include <QList>
#include <QString>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <utility>

#include "fit.h"
#include "metrics.h"

namespace fit {

namespace {

// The desktop's own scale, below Qt's variables, as the start-up found it; 1 until then.
double desktop_scale = 1;

// The largest side of an X11 window, in pixels: its sizes are 16-bit and its places signed.
constexpr double kLargestWindowSide = 32767;

// Qt's environment variables that set or turn off its scaling, each with whether Qt takes its
// value: one Qt cannot read it passes over as if unset, and so does the fit.
bool taken_as_number(const char* name) {
    bool number = false;
    qEnvironmentVariableIntValue(name, &number);
    return number;
}
bool taken_if_set(const char* name) { return !qgetenv(name).isEmpty(); }

// QT_SCALE_FACTOR as Qt reads it, when it takes it: Qt 5 a positive number, Qt 6 any number.
std::optional<double> global_factor() {
    bool number = false;
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    const double factor = qgetenv("QT_SCALE_FACTOR").toDouble(&number);
    if (!number || !(factor > 0)) return std::nullopt;
#else
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&number);
    if (!number) return std::nullopt;
#endif
    return factor;
}

// The factors Qt takes from QT_SCREEN_SCALE_FACTORS, "2;1.5" or "HDMI-1=2;DP-1=1.5": a positive
// number, each in place of the desktop's scale for its screen; the others Qt passes over.
QList<double> screen_factors() {
    QList<double> factors;
    const QString factors_text = qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS");
    for (const QString& item : factors_text.split(QLatin1Char(';'))) {
        // Qt 5 reads "=2" as a factor with no name, which is no number; Qt 6 as one named "".
        const int equals = int(item.lastIndexOf(QLatin1Char('=')));
        const bool named = QT_VERSION < QT_VERSION_CHECK(6, 0, 0) ? equals > 0 : equals >= 0;
        bool number = false;
        const double factor = (named ? item.mid(equals + 1) : item).toDouble(&number);
        if (number && factor > 0) factors.append(factor);
    }
    return factors;
}

// QT_SCALE_FACTOR set to a value Qt takes and cannot draw the window with on this desktop.
bool global_undrawable() {
    const std::optional<double> factor = global_factor();
    return factor && !qt_draws_whole(*factor * desktop_scale);
}

// QT_SCREEN_SCALE_FACTORS naming a factor for a screen that Qt cannot draw the window with there:
// Qt's scale on that screen is the factor times QT_SCALE_FACTOR's, when that one is kept.
bool screens_undrawable() {
    const double global = global_undrawable() ? 1 : global_factor().value_or(1);
    const QList<double> factors = screen_factors();
    return std::any_of(factors.begin(), factors.end(),
                       [global](double factor) { return !qt_draws_whole(factor * global); });
}

bool scale_factor_counts(const char*) { return global_factor() && !global_undrawable(); }
bool screen_factors_count(const char* name) { return taken_if_set(name) && !screens_undrawable(); }

constexpr std::pair<const char*, bool (*)(const char*)> kQtScaleVariables[] = {
    {"QT_SCALE_FACTOR", scale_factor_counts},          {"QT_SCREEN_SCALE_FACTORS", screen_factors_count},
    {"QT_ENABLE_HIGHDPI_SCALING", taken_as_number},    {"QT_AUTO_SCREEN_SCALE_FACTOR", taken_as_number},
    {"QT_SCALE_FACTOR_ROUNDING_POLICY", taken_if_set}, {"QT_DEVICE_PIXEL_RATIO", taken_if_set},
    {"QT_USE_PHYSICAL_DPI", taken_as_number}};

}  // namespace

bool qt_draws_whole(double scale) {
    // Measured with this window on Xvfb under Qt 5.15 and Qt 6. Below 1 Qt lays the window out at
    // its full size and draws it into fewer pixels, cutting off its right and bottom: at 0.99 the
    // last row and column of keys lose their edges, at 0.9 six keys are gone, at 0.75 all but two.
    // What counts is Qt's whole scale, the desktop's times the variable's: at 192 dpi,
    // QT_SCALE_FACTOR=0.5 draws every key and 0.4 does not. Zero, negative, not-a-number, infinite
    // and tiny factors, where Qt takes them, give a window of 1 x 1 pixels or none at all. Above 1
    // the window grows: at 10 every key is drawn; past 32767 pixels X11 cuts the window at its
    // largest side (50 gives 30000 x 32767, the bottom keys lost), and at 1e308 the size overflows
    // and no window appears.
    return scale >= 1 && scale * metrics::kWindowHeight <= kLargestWindowSide;
}

QList<QPair<QByteArray, QByteArray>> pass_over_undrawable_scales(double desktop) {
    desktop_scale = std::isfinite(desktop) && desktop > 0 ? desktop : 1;
    QList<QPair<QByteArray, QByteArray>> passed_over;
    // QT_SCALE_FACTOR first: whether it stays changes the scale of every screen.
    for (const auto& [name, undrawable] : {std::pair("QT_SCALE_FACTOR", global_undrawable),
                                           std::pair("QT_SCREEN_SCALE_FACTORS", screens_undrawable)}) {
        if (!undrawable()) continue;
        passed_over.append({QByteArray(name), qgetenv(name)});
        qunsetenv(name);
    }
    return passed_over;
}

bool user_sets_scale() {
    return std::any_of(std::begin(kQtScaleVariables), std::end(kQtScaleVariables),
                       [](const auto& variable) { return variable.second(variable.first); });
}

}  // namespace fit
