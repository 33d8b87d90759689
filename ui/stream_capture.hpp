// SPDX-License-Identifier: GPL-3.0-or-later
// Catches what is written on one of the process's standard streams.
#pragma once

#include <QByteArray>
#include <cstdio>

namespace nivra {

// While it lives, what is written on `stream` (stdout or stderr) goes to a scratch file instead,
// caught at the descriptor, so that libraries writing there themselves are caught too. finish()
// puts the stream back as it was and returns what was written; captures may nest.
class stream_capture {
public:
    explicit stream_capture(std::FILE* stream);
    ~stream_capture();
    bool capturing() const { return saved != -1; }
    QByteArray finish();

    stream_capture(const stream_capture&) = delete;
    stream_capture& operator=(const stream_capture&) = delete;

private:
    void restore();
    std::FILE* stream;
    std::FILE* scratch;
    int saved = -1;
};

// Writes what a capture caught back on `stream`, byte for byte: on Windows a text stream would
// put a second carriage return before each line end the caught text already has.
void write_caught(std::FILE* stream, const QByteArray& caught);

} // namespace nivra
