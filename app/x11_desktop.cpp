#include "x11_desktop.h"

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <QList>
#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace x11_desktop {

// What the asking thread and the look share.
struct Asking {
    std::mutex mutex;
    std::condition_variable done_changed;
    bool done = false;
    bool given_up = false;  // by the look, which left the thread: it then closes the connection itself
    xcb_connection_t* connection = nullptr;
    int dpi = 0;
};

namespace {

// The file descriptors open in this process now, in order.
std::vector<int> open_descriptors() {
    std::vector<int> open;
    DIR* folder = ::opendir("/proc/self/fd");
    if (folder == nullptr) return open;
    while (const dirent* entry = ::readdir(folder)) {
        int fd = -1;
        const char* name = entry->d_name;
        const auto [end, error] = std::from_chars(name, name + std::char_traits<char>::length(name), fd);
        if (error == std::errc() && *end == '\0' && fd != ::dirfd(folder)) open.push_back(fd);
    }
    ::closedir(folder);
    std::sort(open.begin(), open.end());
    return open;
}

// Shuts every socket opened since `before` was taken, which only the asking thread opens while the
// look waits: a wait on one (a connection being made, the server's greeting) then ends at once in
// an error, even one in progress on another thread.
void shut_new_sockets(const std::vector<int>& before) {
    for (const int fd : open_descriptors()) {
        struct stat status{};
        if (std::binary_search(before.begin(), before.end(), fd) || ::fstat(fd, &status) != 0) continue;
        if (S_ISSOCK(status.st_mode)) ::shutdown(fd, SHUT_RDWR);
    }
}

// The Xft.dpi of the server `connection` reaches; 0 when it holds none.
int ask(xcb_connection_t* connection, int screen_number) {
    // The resource database is one text property of the root window; read at most this much.
    constexpr uint32_t kMaxResourceBytes = 1 << 20;
    if (xcb_connection_has_error(connection)) return 0;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screen_number && screens.rem > 1; ++i) xcb_screen_next(&screens);
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, screens.data->root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0,
                         kMaxResourceBytes / 4);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (reply == nullptr) return 0;
    const int dpi = xft_dpi(QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                       xcb_get_property_value_length(reply)));
    std::free(reply);
    return dpi;
}

}  // namespace

Look::Look(const QByteArray& display, std::chrono::milliseconds deadline)
    : asking(std::make_shared<Asking>()) {
    // Before the application object exists no other thread opens files: every socket opened from
    // here on is the asking thread's.
    const std::vector<int> before = open_descriptors();
    std::thread thread([asking = asking, display] {
        // A write to a shut socket fails with EPIPE; its SIGPIPE is kept from ending the program.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        int screen_number = 0;
        xcb_connection_t* connection = xcb_connect(display.constData(), &screen_number);
        const int dpi = ask(connection, screen_number);
        const std::lock_guard<std::mutex> lock(asking->mutex);
        asking->done = true;
        if (asking->given_up) {
            xcb_disconnect(connection);
            return;
        }
        asking->connection = connection;
        asking->dpi = dpi;
        asking->done_changed.notify_one();
    });
    std::unique_lock<std::mutex> lock(asking->mutex);
    const auto done = [this] { return asking->done; };
    if (asking->done_changed.wait_for(lock, deadline, done)) {
        answered_ = true;
        dpi_ = asking->dpi;
    } else {
        // Given up. Shutting the thread's sockets ends its wait; a wait on no socket (a name lookup
        // for a remote display) may outlast the grace, and the thread is then left to end alone.
        constexpr auto kGrace = std::chrono::seconds(1);
        const auto until = std::chrono::steady_clock::now() + kGrace;
        while (!asking->done && std::chrono::steady_clock::now() < until) {
            lock.unlock();
            shut_new_sockets(before);
            lock.lock();
            asking->done_changed.wait_for(lock, std::chrono::milliseconds(10), done);
        }
        if (!asking->done) {
            asking->given_up = true;
            lock.unlock();
            thread.detach();
            return;
        }
        // The connection has failed: closed now.
        xcb_disconnect(asking->connection);
        asking->connection = nullptr;
    }
    lock.unlock();
    thread.join();
}

Look::~Look() {
    const std::lock_guard<std::mutex> lock(asking->mutex);
    if (asking->connection != nullptr) xcb_disconnect(asking->connection);
    asking->connection = nullptr;
}

int xft_dpi(const QByteArray& resources) {
    for (const QByteArray& line : resources.split('\n')) {
        if (!line.startsWith("Xft.dpi:")) continue;
        const QByteArray value = line.mid(int(sizeof "Xft.dpi:" - 1)).trimmed();
        int dpi = 0;
        const auto [end, error] = std::from_chars(value.constData(), value.constData() + value.size(), dpi);
        return error == std::errc() && end == value.constData() + value.size() && dpi > 0 ? dpi : 0;
    }
    return 0;
}

}  // namespace x11_desktop
