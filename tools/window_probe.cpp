// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program under the current X server, waits for its top-level window with a given title
// to be mapped, then asks the window to close as a window manager would and waits for the
// program to exit. It returns as soon as the outcome is known: the program exiting before its
// window appears ends the wait at once.
//
// window_probe [--memory-after MS] [--descriptors] TITLE PROGRAM [ARGS...]
//   --memory-after MS: read the program's resident memory, and its peak, MS milliseconds after
//   the window maps
//   (for the benchmarks; the tests wait for nothing).
//   --descriptors: read what the program's descriptors 0, 1 and 2 name once the window maps,
//   from /proc (for the tests of starts with closed standard streams).
// Prints one line: mapped_ms=... width=... height=... rss_kib=... peak_kib=... exit=...
// and with --descriptors, after it: fd0=... fd1=... fd2=... ("closed" for one that is not open).
// The size is the window's last one before it went away, so a window that grows once its layout
// has settled shows its grown size. Exits 0 when the window appeared and the program exited with
// status 0 once asked to close.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
// How often a wait for X events also looks whether the program has exited.
constexpr auto poll_interval = std::chrono::milliseconds(20);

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

// What descriptors 0, 1 and 2 of the process name, as " fd0=TARGET fd1=TARGET fd2=TARGET".
std::string standard_descriptors(pid_t pid) {
    std::string text;
    for (int fd = 0; fd <= 2; ++fd) {
        std::error_code error;
        const auto target = std::filesystem::read_symlink(
            "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), error);
        text +=
            " fd" + std::to_string(fd) + "=" + (error ? std::string("closed") : target.string());
    }
    return text;
}

// A memory figure of the process from /proc: FIELD is "VmRSS:" (resident now) or "VmHWM:" (the
// most it has been resident).
long memory_kib(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) {
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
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

// The child's exit status once it has exited (128 + signal when killed), or nothing yet.
std::optional<int> exit_status_of(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        return std::nullopt;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Waits up to `seconds` for the child; returns its exit status, or -1 if it did not exit.
int wait_for_exit(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 100; ++i) {
        if (const auto status = exit_status_of(pid)) {
            return *status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

struct probe_result {
    double mapped_ms = -1;
    int width = -1;
    int height = -1;
    long rss_kib = -1;
    long peak_kib = -1;
    std::optional<int> exit_status; // set once the program has exited
};

// The next X event before `deadline`. While none comes, whether the program has exited is looked
// at every poll interval; nothing is returned once it has (its status then in `result`), at the
// deadline, or when the connection breaks.
std::optional<xcb_generic_event_t*> next_event_while_running(xcb_connection_t* x, pid_t pid,
                                                             clock_type::time_point deadline,
                                                             probe_result& result) {
    while (!result.exit_status && clock_type::now() < deadline && !xcb_connection_has_error(x)) {
        if (const auto event =
                next_event(x, std::min(deadline, clock_type::now() + poll_interval))) {
            return event;
        }
        result.exit_status = exit_status_of(pid);
    }
    return std::nullopt;
}

// Events until the titled window maps (its id), or until the program exits or a minute passes.
std::optional<xcb_window_t> wait_for_map(xcb_connection_t* x, const std::string& title, pid_t pid,
                                         probe_result& result) {
    const xcb_atom_t net_wm_name = atom(x, "_NET_WM_NAME");
    const auto start = clock_type::now();
    const auto deadline = start + std::chrono::seconds(60);
    while (const auto event = next_event_while_running(x, pid, deadline, result)) {
        std::optional<xcb_window_t> mapped;
        if (((*event)->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(*event);
            if (property_text(x, map->window, net_wm_name) == title ||
                property_text(x, map->window, XCB_ATOM_WM_NAME) == title) {
                result.mapped_ms =
                    std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
                mapped = map->window;
            }
        }
        std::free(*event);
        if (mapped) {
            return mapped;
        }
    }
    return std::nullopt;
}

// Asks the window to close and follows its size until it goes away or the program exits.
void close_and_follow(xcb_connection_t* x, xcb_window_t window, pid_t pid, probe_result& result) {
    ask_to_close(x, window);
    const auto deadline = clock_type::now() + std::chrono::seconds(10);
    bool gone = false;
    while (!gone) {
        const auto event = next_event_while_running(x, pid, deadline, result);
        if (!event) {
            break;
        }
        const auto type = (*event)->response_type & 0x7f;
        if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<xcb_configure_notify_event_t*>(*event);
            if (configure->window == window) {
                result.width = configure->width;
                result.height = configure->height;
            }
        } else if (type == XCB_UNMAP_NOTIFY) {
            gone = reinterpret_cast<xcb_unmap_notify_event_t*>(*event)->window == window;
        } else if (type == XCB_DESTROY_NOTIFY) {
            gone = reinterpret_cast<xcb_destroy_notify_event_t*>(*event)->window == window;
        }
        std::free(*event);
    }
    if (!result.exit_status) {
        const int status = wait_for_exit(pid, 10);
        if (status != -1) {
            result.exit_status = status;
        }
    }
}

} // namespace

int main(int argc, char* argv[]) {
    int memory_after_ms = -1;
    bool descriptors = false;
    int first = 1;
    if (argc > first + 1 && std::strcmp(argv[first], "--memory-after") == 0) {
        memory_after_ms = std::atoi(argv[first + 1]);
        first += 2;
    }
    if (argc > first && std::strcmp(argv[first], "--descriptors") == 0) {
        descriptors = true;
        ++first;
    }
    if (argc - first < 2) {
        std::fprintf(stderr,
                     "usage: %s [--memory-after MS] [--descriptors] TITLE PROGRAM [ARGS...]\n",
                     argv[0]);
        return 2;
    }
    const std::string title = argv[first];
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "window_probe: cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[first + 1], nullptr, nullptr, argv + first + 1, environ) != 0) {
        std::perror("window_probe: spawn");
        return 2;
    }

    probe_result result;
    const auto window = wait_for_map(x, title, pid, result);
    if (!window) {
        if (result.exit_status) {
            std::printf("mapped_ms=-1 exit=%d (exited before a window titled \"%s\" appeared)\n",
                        *result.exit_status, title.c_str());
        } else {
            std::printf("mapped_ms=-1 (no window titled \"%s\")\n", title.c_str());
            kill(pid, SIGKILL);
            wait_for_exit(pid, 5);
        }
        return 1;
    }
    reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x, xcb_get_geometry(x, *window), nullptr), &std::free);
    if (geometry) {
        result.width = geometry->width;
        result.height = geometry->height;
    }
    const std::string descriptor_text = descriptors ? standard_descriptors(pid) : "";
    if (memory_after_ms >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(memory_after_ms));
        result.rss_kib = memory_kib(pid, "VmRSS:");
        result.peak_kib = memory_kib(pid, "VmHWM:");
    }
    close_and_follow(x, *window, pid, result);
    if (!result.exit_status) {
        kill(pid, SIGKILL);
        wait_for_exit(pid, 5);
    }
    std::printf("mapped_ms=%.1f width=%d height=%d rss_kib=%ld peak_kib=%ld exit=%d%s\n",
                result.mapped_ms, result.width, result.height, result.rss_kib, result.peak_kib,
                result.exit_status.value_or(-1), descriptor_text.c_str());
    xcb_disconnect(x);
    return result.exit_status == 0 ? 0 : 1;
}
