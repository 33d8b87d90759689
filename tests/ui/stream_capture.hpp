// SPDX-License-Identifier: GPL-3.0-or-later
// Catches what is written on one of the process's standard streams, on POSIX systems.
#pragma once

#include <QByteArray>
#include <cstdio>
#include <unistd.h>

namespace nivra::test {

// While it lives, what is written on `stream` (stdout or stderr) goes to a scratch file instead,
// caught at the descriptor, so that what a library or a child process writes there itself is
// caught too. finish() puts the stream back as it was and returns what was written.
class stream_capture {
public:
    explicit stream_capture(std::FILE* captured) : stream(captured), scratch(std::tmpfile()) {
        std::fflush(stream);
        saved = scratch != nullptr ? ::dup(fileno(stream)) : -1;
        if (saved != -1 && ::dup2(fileno(scratch), fileno(stream)) == -1) {
            ::close(saved);
            saved = -1;
        }
    }
    ~stream_capture() {
        restore();
        if (scratch != nullptr) {
            std::fclose(scratch);
        }
    }
    bool capturing() const { return saved != -1; }
    QByteArray finish() {
        restore();
        QByteArray text;
        if (scratch != nullptr) {
            std::rewind(scratch);
            char chunk[512];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, scratch)) > 0;) {
                text.append(chunk, static_cast<qsizetype>(n));
            }
        }
        return text;
    }

    stream_capture(const stream_capture&) = delete;
    stream_capture& operator=(const stream_capture&) = delete;

private:
    void restore() {
        if (saved != -1) {
            std::fflush(stream);
            ::dup2(saved, fileno(stream));
            ::close(saved);
            saved = -1;
        }
    }
    std::FILE* stream;
    std::FILE* scratch;
    int saved = -1;
};

} // namespace nivra::test
