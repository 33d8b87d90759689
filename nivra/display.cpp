// SPDX-License-Identifier: GPL-3.0-or-later
#include "nivra/display.hpp"

#if defined(__unix__) && !defined(__APPLE__)
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#endif

namespace nivra {

#if defined(__unix__) && !defined(__APPLE__)
namespace {

// Finds out whether a display server answers by connecting to it. On Unix systems other than
// Apple's, missing_display_message reads the environment, tries the Wayland socket first and the X
// server second, and builds its message only when both refuse. A probe connection carries no data
// and is closed at once. An unset variable and an empty one are treated alike. Elsewhere the
// message is always empty.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether something listens on the local socket at `path`; a leading NUL names an abstract one.
bool accepts_local(const std::string& path) {
    sockaddr_un address{};
    // The path must be shorter than sun_path, so that the zeroed address still ends it with a NUL;
    // a longer one is refused rather than cut to a different name.
    if (path.empty() || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        return false;
    }
    // The length alone delimits an abstract name, so it counts the leading NUL and no terminator,
    // while a file path counts its final NUL. For X0 the path has 17 characters, and both forms
    // add 18 to the family's size.
    const auto length =
        socklen_t(sizeof(sa_family_t) + path.size() + (path.front() == '\0' ? 0 : 1));
    const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    return accepted;
}

bool accepts_tcp(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool accepted = false;
    // A host can resolve to several addresses, so they are tried in order until one accepts.
    for (const addrinfo* a = found; a != nullptr && !accepted; a = a->ai_next) {
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd != -1) {
            accepted = connect(fd, a->ai_addr, a->ai_addrlen) == 0;
            close(fd);
        }
    }
    freeaddrinfo(found);
    return accepted;
}

// WAYLAND_DISPLAY: a socket's path, or its name in XDG_RUNTIME_DIR.
bool wayland_answers(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    if (name.front() == '/') {
        return accepts_local(name);
    }
    const std::string runtime = variable("XDG_RUNTIME_DIR");
    return !runtime.empty() && accepts_local(runtime + "/" + name);
}

// DISPLAY: [host]:number[.screen]. A local server listens on /tmp/.X11-unix/Xnumber, on Linux
// also as an abstract socket; a remote one (SSH's forwarding among them) on TCP port 6000 +
// number.
bool x_answers(const std::string& display) {
    // Searching from the end leaves the colons of an IPv6 host alone: "::1:0" splits into "::1"
    // and display 0.
    const auto colon = display.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string host = display.substr(0, colon);
    const char* digits = display.c_str() + colon + 1;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    // The upper limit keeps the port valid: 6000 + 59535 = 65535. Text without digits after the
    // colon is refused, while ":0.1" passes as display 0, since parsing stops at the point.
    if (end == digits || number < 0 || number > 59535 || (*end != '\0' && *end != '.')) {
        return false;
    }
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
        return accepts_local(std::string(1, '\0') + path) || accepts_local(path);
    }
    return accepts_tcp(host, 6000 + int(number));
}

// "DISPLAY=":1"", for each of the variables that is set.
std::string set_ones(const std::string& wayland, const std::string& x) {
    std::string named;
    for (const auto& [name, value] :
         {std::pair{"DISPLAY", x}, std::pair{"WAYLAND_DISPLAY", wayland}}) {
        if (!value.empty()) {
            named += (named.empty() ? "" : " or ") + std::string(name) + "=\"" + value + "\"";
        }
    }
    return named;
}

} // namespace

std::string missing_display_message() {
    if (!variable("QT_QPA_PLATFORM").empty()) {
        return {};
    }
    const std::string wayland = variable("WAYLAND_DISPLAY");
    const std::string x = variable("DISPLAY");
    if (wayland_answers(wayland) || x_answers(x)) {
        return {};
    }
    const std::string named = set_ones(wayland, x);
    return "nivra: no display to open the window on: " +
           (named.empty() ? std::string("neither DISPLAY nor WAYLAND_DISPLAY is set")
                          : "nothing answers at " + named) +
           "; start it in a desktop session, or set DISPLAY to a running X server or "
           "WAYLAND_DISPLAY to a running Wayland compositor";
}
#else
std::string missing_display_message() {
    return {};
}
#endif

} // namespace nivra
