// SPDX-License-Identifier: GPL-3.0-or-later
#include "nivra/standard_streams.hpp"

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nivra {

void make_standard_streams_safe() {
#if defined(__unix__) || defined(__APPLE__)
    for (int stream = 0; stream <= 2; ++stream) {
        if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            // open() returns the lowest free descriptor: this one, as the ones below are open.
            const int null = open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
            if (null != stream && null != -1) {
                close(null);
            }
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
#endif
}

} // namespace nivra
