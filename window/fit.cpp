#include "fit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

namespace fit {

namespace {

// The name of the object that fits a window to its screen, by which others leave that window to it.
const QString kScreenFitName = QStringLiteral("fit::ScreenFit");

// A window the window manager placed at its earlier size, or that a shrinking area left outside,
// is moved back into the area; one larger than the area into the screen at least. On Wayland the
// compositor alone places windows.
void keep_inside(QWidget* window, const QScreen* screen) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    const QRect outer = window->frameGeometry();
    const auto within = [](int start, int length, int first, int room) {
        return std::max(first, std::min(start, first + room - length));
    };
    const auto moved_into = [&](const QRect& room, QPoint corner) {
        return QPoint(within(corner.x(), outer.width(), room.x(), room.width()),
                      within(corner.y(), outer.height(), room.y(), room.height()));
    };
    const QRect area = screen->availableGeometry();
    if (area.contains(outer)) return;
    QPoint corner = moved_into(area, outer.topLeft());
    if (!screen->geometry().contains(QRect(corner, outer.size()))) {
        corner = moved_into(screen->geometry(), corner);
    }
    if (corner != outer.topLeft()) window->move(corner);
}

// The frame assumed until the window manager has put its own around the window: thin borders and a
// title bar of a usual height.
constexpr QMargins kUsualFrame(1, 24, 1, 1);

// Watches one window: its showing, its frame, its screen and that screen's available area.
class ScreenFit : public QObject {
  public:
    ScreenFit(QWidget* window, QSize size, std::function<void(double)> draw_at)
        : QObject(window), window(window), size(size), draw_at(std::move(draw_at)) {
        setObjectName(kScreenFitName);
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                // Before the window is mapped: a new size now is the size it first appears at.
                if (watched == window) {
                    watch_native_window();
                    refit();
                }
                break;
            case QEvent::Move:
                // On X11 the window manager's frame is known from when it moves the window into it.
                if (watched == window) refit();
                break;
            case QEvent::Expose:
                if (watched == native && native->isExposed()) {
                    framed = true;
                    refit();
                }
                break;
            default:
                break;
        }
        return false;
    }

  private:
    void watch_native_window() {
        if (native || !window->windowHandle()) return;
        native = window->windowHandle();
        native->installEventFilter(this);
        // On Wayland the output is known only once the window is on it.
        connect(native, &QWindow::screenChanged, this, [this] {
            watch_screen();
            refit();
        });
        watch_screen();
    }

    // Panels that come or go change the room the screen has.
    void watch_screen() {
        disconnect(area_changes);
        if (QScreen* screen = native->screen()) {
            area_changes = connect(screen, &QScreen::availableGeometryChanged, this, [this] { refit(true); });
        }
    }

    // `area_changed`: the screen's available area changed, which may leave the window outside it
    // at any factor.
    void refit(bool area_changed = false) {
        QScreen* screen = native ? native->screen() : nullptr;
        if (!screen) return;
        const QRect area = screen->availableGeometry();
        QMargins frame;
        if (framed) {
            frame = native->frameMargins();
        } else if (fitting_factor(size, QMargins(), area.size()) < 1) {
            // Not yet shown, and too large even without a frame: the frame, if the platform knows
            // it already, else a usual one. A window that fits without a frame is left alone (and
            // its frame not asked for, which costs a trip to the X server) until it is shown.
            frame = native->frameMargins();
            if (frame.isNull()) frame = kUsualFrame;
        }
        double wanted = fitting_factor(size, frame, area.size());
        // Qt rounds the area and the frame to whole logical pixels: at a fractional pixel ratio a
        // window drawn smaller keeps one to spare, so that it fits in the screen's own pixels too.
        const qreal ratio = native->devicePixelRatio();
        if (wanted < 1 && ratio != std::floor(ratio)) {
            wanted = fitting_factor(size, frame + QMargins(0, 0, 1, 1), area.size());
        }
        if (wanted == factor) {
            if (area_changed && framed) keep_inside(window, screen);
            return;
        }
        // Growing back on a larger screen, a window straddling two could move its middle onto the
        // other one: it stays as it is then.
        if (wanted > factor && framed) {
            const QRect grown(window->geometry().topLeft(),
                              QSize(scaled(size.width(), wanted), scaled(size.height(), wanted)));
            const QScreen* under = QGuiApplication::screenAt(grown.center());
            if (under != nullptr && under != screen) return;
        }
        factor = wanted;
        draw_at(factor);
        if (framed) keep_inside(window, screen);
    }

    QWidget* const window;
    const QSize size;
    const std::function<void(double)> draw_at;
    QPointer<QWindow> native;
    QMetaObject::Connection area_changes;
    double factor = 1;
    bool framed = false;  // shown on the screen, in the window manager's frame if there is one
};

// Watches every screen's available area for the program's windows that no ScreenFit fits.
class WindowsOnScreen : public QObject {
  public:
    explicit WindowsOnScreen(QObject* parent) : QObject(parent) {
        setObjectName(QStringLiteral("fit::WindowsOnScreen"));
        for (QScreen* screen : QGuiApplication::screens()) watch(screen);
        connect(qApp, &QGuiApplication::screenAdded, this, &WindowsOnScreen::watch);
    }

  protected:
    // A message box lays itself out again for the narrower area after it was moved (once the main
    // window, its parent, has drawn itself smaller), growing taller and out of the area: moved again.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            auto* window = static_cast<QWidget*>(watched);
            if (window->isVisible() && window->windowHandle() && window->windowHandle()->screen()) {
                keep_inside(window, window->windowHandle()->screen());
            }
        }
        return false;
    }

  private:
    void watch(QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, [this, screen] { keep_on(screen); });
    }

    // The main window, the About window, the Guide and Controls boxes and any message box: every
    // visible window of the program on `screen`, but for popups (menus, tooltips), which close.
    void keep_on(QScreen* screen) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const Qt::WindowType type = window->windowType();
            if (!window->isVisible() || (type != Qt::Window && type != Qt::Dialog)) continue;
            if (!window->windowHandle() || window->windowHandle()->screen() != screen) continue;
            if (window->findChild<QObject*>(kScreenFitName, Qt::FindDirectChildrenOnly)) continue;
            keep_inside(window, screen);
            // Installed again, it is still called once.
            window->installEventFilter(this);
        }
    }
};

}  // namespace

double fitting_factor(QSize window, QMargins frame, QSize available) {
    if (window.width() <= 0 || window.height() <= 0) return 1;
    // In doubles: no sum or difference of these sizes overflows.
    const auto room = [](int total, int before, int after) {
        return double(total) - std::max(before, 0) - std::max(after, 0);
    };
    const double factor = std::min(room(available.width(), frame.left(), frame.right()) / window.width(),
                                   room(available.height(), frame.top(), frame.bottom()) / window.height());
    if (factor >= 1) return 1;
    return std::max(factor, kSmallestFactor);
}

int scaled(int pixels, double factor) {
    if (!(factor < 1)) return pixels;
    // A hair above the product: one that should be whole and came out a trifle below stays whole.
    const int result = int(std::floor(double(pixels) * std::max(factor, 0.0) + 1e-6));
    return pixels > 0 ? std::max(result, 1) : result;
}

void fit_to_screen(QWidget* window, QSize size, std::function<void(double)> draw_at) {
    const QString platform = QGuiApplication::platformName();
    if (user_sets_scale() || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        return;
    }
    new ScreenFit(window, size, std::move(draw_at));
}

void keep_windows_on_screen() {
    if (!qApp ||
        qApp->findChild<QObject*>(QStringLiteral("fit::WindowsOnScreen"), Qt::FindDirectChildrenOnly)) {
        return;
    }
    new WindowsOnScreen(qApp);
}

}  // namespace fit
