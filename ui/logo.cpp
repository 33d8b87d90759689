// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logo.hpp"

#include "ui/build_config.hpp"
#include "ui/resample.hpp"
#include "ui/resource_path.hpp"
#include "ui/stream_capture.hpp"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nivra {
namespace {

constexpr QSize logo_size(build_config::logo_width, build_config::logo_height);
const QByteArray png_signature("\x89PNG\r\n\x1a\n", 8);

// The path as the file system has it: on POSIX systems its bytes, whatever their encoding.
QByteArray path_bytes(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native()).toUtf8();
#else
    return QByteArray::fromStdString(path.native());
#endif
}

void report_logo_failure(const std::filesystem::path& path, const QString& reason) {
    const QByteArray line =
        "Error loading image: " + path_bytes(path) + ": " + reason.toUtf8() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fflush(stdout); // the line must be there while the window is open, even on a pipe
}

// Opens the logo for reading, or says why it cannot be read. A named pipe would block open()
// until a writer came, so the file is opened without waiting, and what was opened is then looked
// at: only a regular file is read.
std::optional<QString> open_logo_file(const std::filesystem::path& path, QFile& file) {
#if defined(__unix__) || defined(__APPLE__)
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd == -1) {
        return QString::fromLocal8Bit(std::strerror(errno));
    }
    struct stat status = {};
    const char* kind = nullptr;
    if (fstat(fd, &status) == -1) {
        kind = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        kind = "a directory, not a regular file";
    } else if (S_ISFIFO(status.st_mode)) {
        kind = "a named pipe (FIFO), not a regular file";
    } else if (S_ISSOCK(status.st_mode)) {
        kind = "a socket, not a regular file";
    } else if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) {
        kind = "a device, not a regular file";
    } else if (!S_ISREG(status.st_mode)) {
        kind = "not a regular file";
    }
    if (kind != nullptr || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return kind != nullptr ? QString::fromLocal8Bit(kind) : file.errorString();
    }
    return std::nullopt;
#else
    file.setFileName(QString::fromStdWString(path.native()));
    if (!file.open(QIODevice::ReadOnly)) {
        return file.errorString();
    }
    return std::nullopt;
#endif
}

// A message that Qt gave while a picture was read, kept to be passed on once standard error is
// back: its context's strings are copied, as a plugin that said it may be gone by then.
struct held_message {
    QtMsgType type;
    QByteArray file, function, category; // null where Qt gave none
    int line;
    QString text;
    bool readers; // the reader's own, on its thread: its failure's description says it
};

QByteArray copied(const char* text) {
    return text != nullptr ? QByteArray(text) : QByteArray();
}

const char* given(const QByteArray& text) {
    return text.isNull() ? nullptr : text.constData();
}

// What is heard while a picture is read. Qt calls the handler on whichever thread logs, and may
// call it just after it was replaced, so all of it lives as long as the program, under `mutex`.
struct listening {
    std::mutex mutex;
    QtMessageHandler previous = nullptr;
    bool holding = false;              // until what was held has been passed on
    Qt::HANDLE reader = nullptr;       // the thread that reads the picture, while it reads
    stream_capture* printed = nullptr; // standard error, while it is captured
    std::vector<held_message> held;
    QStringList said; // what the reader said, for its failure's description
};
listening heard;

void pass_on(QtMessageHandler to, const held_message& message) {
    const QMessageLogContext context(given(message.file), message.line, given(message.function),
                                     given(message.category));
    to(message.type, context, message.text);
}

// Qt ends the program after a fatal message, and after a warning or a critical one when
// QT_FATAL_WARNINGS or QT_FATAL_CRITICALS asks, counting down from the number they give (any
// other text is 1, 0 none): which one is Qt's count, so none that may be is held.
bool may_end_the_program(QtMsgType type) {
    const auto asks = [](const char* name) {
        bool number = false;
        const int count = qEnvironmentVariableIntValue(name, &number);
        return number ? count != 0 : !qEnvironmentVariableIsEmpty(name);
    };
    return type == QtFatalMsg ||
           ((type == QtWarningMsg || type == QtCriticalMsg) && asks("QT_FATAL_WARNINGS")) ||
           (type == QtCriticalMsg && asks("QT_FATAL_CRITICALS"));
}

// The image handlers speak at info level (libpng's warnings, in Qt's PNG reader) and above; what
// the reader's thread says at debug level (the plugin loader's lines, what QT_LOGGING_RULES turns
// on) and whatever other threads say is not the picture's, and is passed on as Qt gave it.
void hear(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    std::unique_lock lock(heard.mutex);
    if (!heard.holding) {
        const QtMessageHandler previous = heard.previous;
        lock.unlock();
        previous(type, context, text);
        return;
    }
    const bool readers =
        heard.reader != nullptr && QThread::currentThreadId() == heard.reader && type != QtDebugMsg;
    if (readers) {
        heard.said << text.trimmed();
    }
    heard.held.push_back({type, copied(context.file), copied(context.function),
                          copied(context.category), context.line, text, readers});
    if (may_end_the_program(type)) {
        // With standard error back, what was printed and held so far reaches it before Qt ends
        // the program.
        if (heard.printed != nullptr) {
            write_caught(stderr, heard.printed->finish());
            heard.printed = nullptr;
        }
        for (const held_message& message : std::exchange(heard.held, {})) {
            pass_on(heard.previous, message);
        }
    }
}

// While it lives, what Qt says is held by hear(); once it goes, what was held is passed on in
// the order Qt gave it, but for the reader's own words where a failure's description said them.
class held_messages {
public:
    held_messages() {
        const std::lock_guard lock(heard.mutex);
        heard.holding = true;
        heard.previous = qInstallMessageHandler(hear);
    }
    ~held_messages() {
        std::unique_lock lock(heard.mutex);
        qInstallMessageHandler(heard.previous);
        // A thread that took the handler before it was put back may still be adding to the list.
        while (!heard.held.empty()) {
            const std::vector<held_message> held = std::exchange(heard.held, {});
            const QtMessageHandler previous = heard.previous;
            lock.unlock();
            for (const held_message& message : held) {
                if (!(message.readers && reported)) {
                    pass_on(previous, message);
                }
            }
            lock.lock();
        }
        heard.holding = false;
    }
    void described() { reported = true; }

    held_messages(const held_messages&) = delete;
    held_messages& operator=(const held_messages&) = delete;

private:
    bool reported = false;
};

QStringList printed_lines(const QByteArray& text) {
    QStringList lines;
    for (const QString& line : QString::fromLocal8Bit(text).split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty()) {
            lines << line.trimmed();
        }
    }
    return lines;
}

// Reads the picture, or says why it cannot be read: the reader's words, then the libraries'.
// What the reader says and prints is its own, while held_messages holds what Qt says.
std::variant<QImage, QString> read_picture(QFile& file) {
    std::unique_lock lock(heard.mutex); // a fatal message from another thread ends the capture
    stream_capture printed(stderr);     // libpng's default error handler prints there itself
    heard.said.clear();
    heard.reader = QThread::currentThreadId();
    heard.printed = &printed;
    lock.unlock();
    QImageReader reader(&file);
    if (file.peek(png_signature.size()) == png_signature) {
        // Qt's own PNG reader, without loading every image plugin to ask whether it knows better.
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    } else {
        reader.setDecideFormatFromContent(true); // whatever the name says
    }
    const QSize size = reader.size();
    const QImage picture = reader.read();
    const QString error = reader.errorString();
    lock.lock();
    const bool given_back = heard.printed == nullptr; // by a message that may end the program
    heard.printed = nullptr;
    heard.reader = nullptr;
    QStringList messages = std::exchange(heard.said, {});
    lock.unlock();
    const QByteArray printed_text = printed.finish();
    if (!picture.isNull()) {
        if (!given_back) {
            write_caught(stderr, printed_text);
        }
        return picture;
    }
    messages += printed_lines(printed_text);
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && qint64(size.width()) * size.height() * 4 > limit) {
        return error + QStringLiteral(": the picture is %1 x %2 pixels, over the reader's "
                                      "allocation limit of %3 MB")
                           .arg(size.width())
                           .arg(size.height())
                           .arg(QImageReader::allocationLimit());
    }
    QString reason = error;
    if (!messages.isEmpty()) {
        reason += QStringLiteral(" (") + messages.join(QStringLiteral("; ")) + QStringLiteral(")");
    }
    return reason;
}

} // namespace

QLabel* load_logo(qreal device_pixel_ratio) {
    const std::filesystem::path path = resource_path("oi.png");
    QFile file;
    if (const auto failure = open_logo_file(path, file)) {
        report_logo_failure(path, *failure);
        return nullptr;
    }
    QImage picture;
    {
        // What Qt said while the picture was read reaches standard error after the line that
        // describes a failure.
        held_messages held;
        auto read = read_picture(file);
        if (const auto* failure = std::get_if<QString>(&read)) {
            report_logo_failure(path, *failure);
            held.described();
            return nullptr;
        }
        picture = std::get<QImage>(std::move(read));
    }
    // Resampled once, straight to the screen's pixels: on a scaled screen the toolkit would
    // otherwise enlarge the 350 x 300 picture again, and soften it.
    const QSize pixels(qRound(logo_size.width() * device_pixel_ratio),
                       qRound(logo_size.height() * device_pixel_ratio));
    QImage logo = resample_lanczos(std::move(picture), pixels);
    if (logo.isNull()) {
        report_logo_failure(path, QStringLiteral("the picture could not be resampled"));
        return nullptr;
    }
    logo.setDevicePixelRatio(device_pixel_ratio);

    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("logo_label"));
    label->setAccessibleName(QStringLiteral("NIVRA-1 logo"));
    label->setPixmap(QPixmap::fromImage(std::move(logo)));
    label->setFixedSize(logo_size);
    return label;
}

} // namespace nivra
