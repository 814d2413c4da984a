#include "startup.h"

#include <QtGlobal>
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <xcb/xcb.h>
#endif

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutex>
#include <QMutexLocker>
#include <cstdlib>
#include <utility>

namespace startup {

namespace {

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
// The X resource database is one text property of the root window; read at most this many bytes.
constexpr uint32_t kMaxResourceBytes = 1 << 20;

// Whether the X server in DISPLAY carries a desktop scale (Xft.dpi); false when there is none.
bool x_server_sets_scale() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool has_dpi = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(connection, 0, screen->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                             kMaxResourceBytes / 4);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
        has_dpi =
            reply != nullptr && xft_dpi(QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                                   xcb_get_property_value_length(reply))) > 0;
        std::free(reply);
    }
    xcb_disconnect(connection);
    return has_dpi;
}
#endif

}  // namespace

int xft_dpi(const QByteArray& resources) {
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith("Xft.dpi:")) continue;
        bool ok = false;
        const int dpi = line.mid(int(qstrlen("Xft.dpi:"))).trimmed().toInt(&ok);
        return ok && dpi > 0 ? dpi : 0;
    }
    return 0;
}

void enable_high_dpi() {
    // Qt 5.15 lets QT_ENABLE_HIGHDPI_SCALING=0 and QT_AUTO_SCREEN_SCALE_FACTOR=0 veto the attribute,
    // and QT_SCALE_FACTOR_ROUNDING_POLICY override the rounding policy set here.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // A Wayland compositor gives each window its scale, and the scaling only adds the fonts' density
    // there, which is always 96. On X11 the desktop's scale is Xft.dpi. Anywhere else (offscreen,
    // framebuffers) there is no desktop scale, only a guess from the physical size.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (wayland || (!qEnvironmentVariableIsEmpty("DISPLAY") && x_server_sets_scale())) {
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    }
#endif
    // Qt 6 always scales, with high-DPI pixmaps: the compositor's scale on Wayland, Xft.dpi on X11
    // (96 without it), so neither attribute nor the probe of the X server is needed there.
}

namespace {

// The object holding messages back; the handler Qt calls is a plain function.
PlatformMessages* active = nullptr;
QBasicMutex lock;

bool ends_failed_attempt(const QMessageLogContext& context, const QString& text) {
    return qstrcmp(context.category, "qt.qpa.plugin") == 0 &&
           (text.startsWith(QLatin1String("Could not find the Qt platform plugin")) ||
            text.startsWith(QLatin1String("Could not load the Qt platform plugin")));
}

}  // namespace

PlatformMessages::PlatformMessages() {
    QMutexLocker guard(&lock);
    Q_ASSERT(active == nullptr);
    active = this;
    holding = true;
    previous = qInstallMessageHandler(&PlatformMessages::handle);
}

PlatformMessages::~PlatformMessages() { release(); }

void PlatformMessages::release() {
    QMutexLocker guard(&lock);
    if (!holding) return;
    holding = false;
    qInstallMessageHandler(previous);
    active = nullptr;
    for (const Held& message : held) {
        // Debug output shows only when asked for (QT_DEBUG_PLUGINS, logging rules): it stays.
        if (!message.failed_attempt || message.type == QtDebugMsg) pass_on(message);
    }
    held.clear();
}

void PlatformMessages::handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    QMutexLocker guard(&lock);
    PlatformMessages* self = active;
    if (self == nullptr) {
        // Released while this message was on its way: the previous handler is in place again.
        guard.unlock();
        qt_message_output(type, context, text);
        return;
    }
    self->held.append(
        Held{type, context.file, context.function, context.category, context.line, text, false});
    if (ends_failed_attempt(context, text)) {
        for (int i = self->attempt_start; i < self->held.size(); ++i) self->held[i].failed_attempt = true;
        self->attempt_start = self->held.size();
    }
    if (type == QtFatalMsg) {
        // No platform started: Qt aborts when this handler returns. Show everything first, with
        // the previous handler in place again for anything said meanwhile.
        const QVector<Held> all = std::exchange(self->held, {});
        self->holding = false;
        qInstallMessageHandler(self->previous);
        active = nullptr;
        guard.unlock();
        for (const Held& message : all) self->pass_on(message);
    }
}

void PlatformMessages::pass_on(const Held& message) const {
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    previous(message.type, context, message.text);
}

}  // namespace startup
