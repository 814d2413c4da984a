// Starts a program and reports, from outside it, how long it took from exec until its first
// top-level window was mapped on the X server and until the first frame was drawn in it, and its
// resident memory one second after the map.
// Usage: startup_launch PROGRAM [ARGS...]; prints
// "<map milliseconds> <VmRSS kiB> <CPU milliseconds> <frame milliseconds>" on one line. The CPU
// time is the processor time its threads had used by the time of the map, which a busy machine
// disturbs less than the wall-clock time. The frame is the first drawing into the mapped window
// that the X server reports (DAMAGE extension): a Qt window has no background for the server to
// fill, so that drawing is the program's own.
// The same launcher starts every program measured, so its own overhead is the same for all.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr auto kSettleTime = std::chrono::seconds(1);
constexpr auto kMapTimeout = std::chrono::seconds(30);
constexpr int kPollMilliseconds = 5;

// The VmRSS line of /proc/<pid>/status, in kiB; -1 when absent.
long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) != 0) continue;
        const auto first = line.find_first_of("0123456789");
        long kib = -1;
        if (first != std::string::npos) std::from_chars(line.data() + first, line.data() + line.size(), kib);
        return kib;
    }
    return -1;
}

// The processor time of all threads of `pid` so far, in nanoseconds (first field of schedstat).
long long cpu_nanoseconds(pid_t pid) {
    long long total = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        std::string field;
        if (!(schedstat >> field)) continue;
        long long nanoseconds = 0;
        std::from_chars(field.data(), field.data() + field.size(), nanoseconds);
        total += nanoseconds;
    }
    return total;
}

std::string number_text(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fputs("usage: startup_launch PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fputs("startup_launch: cannot connect to the X server\n", stderr);
        return 2;
    }
    // Without a window manager a top-level window is a child of the root: its map is reported here.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_request_check(connection,
                      xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask));
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present) {
        std::fputs("startup_launch: the X server has no DAMAGE extension\n", stderr);
        return 2;
    }
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const uint8_t damage_notify = damage->first_event + XCB_DAMAGE_NOTIFY;

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(xcb_get_file_descriptor(connection));
        execvp(argv[1], argv + 1);
        _exit(127);
    }

    bool mapped = false;
    bool drawn = false;
    bool ended_early = false;
    int status = 0;
    std::chrono::steady_clock::time_point mapped_at, drawn_at;
    long long cpu_at_map = 0;
    xcb_window_t mapped_window = XCB_NONE;
    pollfd x_server{xcb_get_file_descriptor(connection), POLLIN, 0};
    while (!drawn && !ended_early && std::chrono::steady_clock::now() - start < kMapTimeout) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection);
        if (event == nullptr) {
            if (xcb_connection_has_error(connection)) break;
            poll(&x_server, 1, kPollMilliseconds);
            ended_early = waitpid(child, &status, WNOHANG) == child;
            continue;
        }
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched from its creation, before anything can be drawn in it.
            const auto* created = reinterpret_cast<xcb_create_notify_event_t*>(event);
            xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY && !mapped) {
            mapped_at = std::chrono::steady_clock::now();
            cpu_at_map = cpu_nanoseconds(child);
            mapped_window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            mapped = true;
        } else if (type == damage_notify && mapped &&
                   reinterpret_cast<xcb_damage_notify_event_t*>(event)->drawable == mapped_window) {
            drawn_at = std::chrono::steady_clock::now();
            drawn = true;
        }
        std::free(event);
    }
    long kib = -1;
    if (drawn) {
        std::this_thread::sleep_for(kSettleTime - (std::chrono::steady_clock::now() - mapped_at));
        kib = resident_kib(child);
    }
    if (!ended_early) ended_early = waitpid(child, &status, WNOHANG) == child;
    if (!ended_early) {
        kill(child, SIGTERM);
        waitpid(child, &status, 0);
    }
    xcb_disconnect(connection);
    if (!drawn || kib < 0 || ended_early) {
        const std::string what =
            !ended_early          ? (mapped ? "drew no frame in time" : "mapped no window in time")
            : WIFSIGNALED(status) ? "was killed by signal " + std::to_string(WTERMSIG(status))
                                  : "exited with status " + std::to_string(WEXITSTATUS(status));
        std::fputs(("startup_launch: " + std::string(argv[1]) + " " + what + "\n").c_str(), stderr);
        return 1;
    }
    const auto milliseconds = [start](std::chrono::steady_clock::time_point at) {
        return number_text(std::chrono::duration<double, std::milli>(at - start).count());
    };
    const std::string line = milliseconds(mapped_at) + " " + std::to_string(kib) + " " +
                             number_text(cpu_at_map / 1e6) + " " + milliseconds(drawn_at) + "\n";
    std::fputs(line.c_str(), stdout);
    return 0;
}
