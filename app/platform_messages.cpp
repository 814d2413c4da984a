#include "platform_messages.h"

#include <QString>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "command_line.h"
#ifdef Q_OS_LINUX
#include <dlfcn.h>
#endif

namespace startup {

namespace {

// The messages held while the platform starts.
struct Held {
    QtMsgType type;
    QByteArray file, function, category;  // copies of the context's texts
    int line;
    QString text;
};

struct MessageState {
    std::mutex mutex;
    bool starting = false;
    std::vector<Held> held;
    std::size_t failed_attempts_end = 0;  // messages before this belong to failed attempts
    QByteArray platform;                  // named with -platform; empty when not
    QtMessageHandler previous = nullptr;
};
MessageState state;

void pass_on(const Held& message) {
    const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                     message.function.isNull() ? nullptr : message.function.constData(),
                                     message.category.isNull() ? nullptr : message.category.constData());
    state.previous(message.type, context, message.text);
}

bool ends_failed_attempt(const QMessageLogContext& context, const QString& text) {
    return qstrcmp(context.category, "qt.qpa.plugin") == 0 &&
           (text.startsWith(QLatin1String("Could not find the Qt platform plugin")) ||
            text.startsWith(QLatin1String("Could not load the Qt platform plugin")));
}

bool is_dropped(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtWarningMsg) return false;
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set"))) return true;
    // Hiding a modal box makes Qt's X11 platform look for the window under the pointer by walking
    // the window tree with TranslateCoords requests whose errors it does not wait for. A
    // reparenting window manager destroys the box's frame as the box unmaps, so a walk that reaches
    // it is answered with BadWindow; Qt prints the error and finds no window, which is right.
    return qstrcmp(context.category, "qt.qpa.xcb") == 0 &&
           text.contains(QLatin1String("XCB error: 3 (BadWindow)")) &&
           text.contains(QLatin1String("major code: 40 (TranslateCoords)"));
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::unique_lock<std::mutex> lock(state.mutex);
    if (is_dropped(type, context, text)) return;
    if (!state.starting) {
        lock.unlock();
        state.previous(type, context, text);
        return;
    }
    if (type == QtFatalMsg) {
        // No platform could start. Qt would abort when this handler returns: explain and end here.
        if (state.platform.isEmpty()) {
            std::fputs("VESKARO needs a graphical desktop (Wayland or X11) and found none. Qt says:\n",
                       stderr);
        } else {
            std::fprintf(stderr, "VESKARO cannot start the platform '%s' named by -platform. Qt says:\n",
                         printable(state.platform).constData());
        }
        for (const Held& message : state.held) pass_on(message);
        state.previous(type, context, text);
        std::fflush(stderr);
        std::_Exit(1);
    }
    state.held.push_back(Held{type, context.file, context.function, context.category, context.line, text});
    if (ends_failed_attempt(context, text)) state.failed_attempts_end = state.held.size();
}

#ifdef Q_OS_LINUX
// The Wayland client library writes its complaints (such as a missing XDG_RUNTIME_DIR) straight to
// the terminal; through Qt's logging they are held with the failed attempt they belong to.
void wayland_log(const char* format, va_list arguments) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, arguments);
    QByteArray message(text);
    if (message.endsWith('\n')) message.chop(1);
    QMessageLogger().warning("%s", message.constData());
}
#endif

}  // namespace

#ifdef Q_OS_LINUX
void log_wayland_through_qt() {
    // Loaded here as the Wayland platform would load it; it stays loaded with the handler in it.
    void* library = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) return;
    using SetHandler = void (*)(void (*)(const char*, va_list));
    if (auto set_handler = reinterpret_cast<SetHandler>(dlsym(library, "wl_log_set_handler_client"))) {
        set_handler(&wayland_log);
    }
}
#endif

PlatformMessages::PlatformMessages(const QByteArray& platform) {
    const std::lock_guard<std::mutex> lock(state.mutex);
    Q_ASSERT(!state.starting);
    state.held.clear();
    state.failed_attempts_end = 0;
    state.platform = platform;
    state.starting = true;
    state.previous = qInstallMessageHandler(&handle);
}

PlatformMessages::~PlatformMessages() {
    started();
    qInstallMessageHandler(state.previous);
}

void PlatformMessages::started() {
    std::vector<Held> held;
    std::size_t failed_attempts_end = 0;
    {
        const std::lock_guard<std::mutex> lock(state.mutex);
        if (!state.starting) return;
        state.starting = false;
        held.swap(state.held);
        failed_attempts_end = state.failed_attempts_end;
    }
    for (std::size_t i = 0; i < held.size(); ++i) {
        // Debug output shows only when asked for (QT_DEBUG_PLUGINS, logging rules): it stays.
        if (i >= failed_attempts_end || held[i].type == QtDebugMsg) pass_on(held[i]);
    }
}

}  // namespace startup
