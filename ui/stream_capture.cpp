// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/stream_capture.hpp"

#ifdef _WIN32
#include <QCoreApplication>
#include <QDir>
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace nivra {
namespace {

#ifdef _WIN32
// Redirects a stdio stream by swapping the file under its descriptor number: the constructor keeps
// a duplicate of the original in saved, restore() puts it back, and finish() then reads the
// scratch file. The stream is flushed before each swap, or buffered text would land on the wrong
// side.
int dup_descriptor(int fd) {
    return _dup(fd);
}
int dup_descriptor_to(int fd, int to) {
    return _dup2(fd, to);
}
int close_descriptor(int fd) {
    return _close(fd);
}
int descriptor_of(std::FILE* file) {
    return _fileno(file);
}
// A scratch file in the user's temporary folder, deleted once closed (the C runtime's tmpfile()
// would want the root of the drive).
std::FILE* scratch_file() {
    static int made = 0;
    // The process id separates running copies and the counter separates captures within one: the
    // second capture of process 812 gets nivra-812-2-stream.txt.
    const QString name =
        QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/nivra-%1-%2-stream.txt")
                                                        .arg(QCoreApplication::applicationPid())
                                                        .arg(++made));
    return _wfopen(reinterpret_cast<const wchar_t*>(name.utf16()), L"w+bD");
}
#else
int dup_descriptor(int fd) {
    return ::dup(fd);
}
int dup_descriptor_to(int fd, int to) {
    return ::dup2(fd, to);
}
int close_descriptor(int fd) {
    return ::close(fd);
}
int descriptor_of(std::FILE* file) {
    return fileno(file);
}
std::FILE* scratch_file() {
    return std::tmpfile();
}
#endif

} // namespace

void write_caught(std::FILE* stream, const QByteArray& caught) {
    std::fflush(stream);
#ifdef _WIN32
    // The flush above sends out text buffered under the old mode before it changes.
    const int mode = _setmode(descriptor_of(stream), _O_BINARY);
#endif
    std::fwrite(caught.constData(), 1, static_cast<std::size_t>(caught.size()), stream);
    std::fflush(stream);
#ifdef _WIN32
    if (mode != -1) {
        _setmode(descriptor_of(stream), mode);
    }
#endif
}

stream_capture::stream_capture(std::FILE* captured) : stream(captured), scratch(scratch_file()) {
    std::fflush(stream);
    saved = scratch != nullptr ? dup_descriptor(descriptor_of(stream)) : -1;
    // When the swap fails, saved goes back to -1, so capturing() is false and restore() does
    // nothing.
    if (saved != -1 && dup_descriptor_to(descriptor_of(scratch), descriptor_of(stream)) == -1) {
        close_descriptor(saved);
        saved = -1;
    }
}

stream_capture::~stream_capture() {
    restore();
    if (scratch != nullptr) {
        std::fclose(scratch);
    }
}

void stream_capture::restore() {
    if (saved != -1) {
        std::fflush(stream);
        dup_descriptor_to(saved, descriptor_of(stream));
        close_descriptor(saved);
        // Lets the destructor call this again after finish() without closing the descriptor twice.
        saved = -1;
    }
}

QByteArray stream_capture::finish() {
    restore();
    QByteArray text;
    if (scratch != nullptr) {
        // The duplicated descriptor shares its file position with scratch, so the writes have left
        // it at their end.
        std::rewind(scratch);
        char chunk[512];
        for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, scratch)) > 0;) {
            text.append(chunk, static_cast<qsizetype>(n));
        }
    }
    return text;
}

} // namespace nivra
