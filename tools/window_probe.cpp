// Starts a program under the current X server, waits for its top-level window with a given title
// to be mapped, and reports how long that took, the window's size and the program's resident
// memory a second later; then asks the window to close as a window manager would and waits for
// the program to exit.
//
// window_probe TITLE PROGRAM [ARGS...]
// Prints one line: mapped_ms=... width=... height=... rss_kib=... still_running=... exit=...
// Exits 0 when the window appeared, the program was still running a second later, and it
// exited with status 0 once asked to close.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

template <typename T> using reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    reply<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

std::string property_text(xcb_connection_t* x, xcb_window_t window, xcb_atom_t property) {
    reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
            nullptr),
        &std::free);
    if (!r) {
        return {};
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(r.get())),
                       static_cast<std::size_t>(xcb_get_property_value_length(r.get())));
}

long resident_kib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return -1;
}

std::optional<xcb_generic_event_t*> next_event(xcb_connection_t* x, clock_type::time_point until) {
    while (true) {
        if (auto* event = xcb_poll_for_event(x)) {
            return event;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - clock_type::now());
        if (left.count() <= 0 || xcb_connection_has_error(x)) {
            return std::nullopt;
        }
        pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 100)));
    }
}

void ask_to_close(xcb_connection_t* x, xcb_window_t window) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(x, "WM_PROTOCOLS");
    message.data.data32[0] = atom(x, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(x);
}

// Waits up to `seconds` for the child; returns its exit status, or -1 if it did not exit.
int wait_for_exit(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TITLE PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "window_probe: cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t net_wm_name = atom(x, "_NET_WM_NAME");
    xcb_flush(x);

    const auto start = clock_type::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) {
        std::perror("window_probe: spawn");
        return 2;
    }

    std::optional<xcb_window_t> window;
    double mapped_ms = -1;
    const auto deadline = start + std::chrono::seconds(60);
    while (!window) {
        const auto event = next_event(x, deadline);
        if (!event) {
            break;
        }
        if (((*event)->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(*event);
            if (property_text(x, map->window, net_wm_name) == title ||
                property_text(x, map->window, XCB_ATOM_WM_NAME) == title) {
                mapped_ms =
                    std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
                window = map->window;
            }
        }
        std::free(*event);
    }
    if (!window) {
        std::printf("mapped_ms=-1 (no window titled \"%s\")\n", title.c_str());
        kill(pid, SIGKILL);
        wait_for_exit(pid, 5);
        return 1;
    }

    reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, *window), nullptr), &std::free);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long rss = resident_kib(pid);
    const bool still_running = waitpid(pid, nullptr, WNOHANG) == 0;
    ask_to_close(x, *window);
    const int exit_status = still_running ? wait_for_exit(pid, 10) : -1;
    if (exit_status == -1) {
        kill(pid, SIGKILL);
        wait_for_exit(pid, 5);
    }
    std::printf("mapped_ms=%.1f width=%d height=%d rss_kib=%ld still_running=%d exit=%d\n",
                mapped_ms, geometry ? geometry->width : -1, geometry ? geometry->height : -1, rss,
                still_running ? 1 : 0, exit_status);
    xcb_disconnect(x);
    return still_running && exit_status == 0 ? 0 : 1;
}
