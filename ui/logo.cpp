// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/logo.hpp"

#include "ui/build_config.hpp"
#include "ui/resample.hpp"
#include "ui/resource_path.hpp"

#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>
#include <variant>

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

// Reads the picture, or says why it cannot be read, in the reader's own words. What Qt and the
// image libraries say while it reads goes to standard error as they say it, through Qt's own
// message handler and libpng's.
std::variant<QImage, QString> read_picture(QFile& file) {
    QImageReader reader(&file);
    if (file.peek(png_signature.size()) == png_signature) {
        // Qt's own PNG reader, without loading every image plugin to ask whether it knows better.
        reader.setFormat("png");
        reader.setAutoDetectImageFormat(false);
    } else {
        reader.setDecideFormatFromContent(true); // whatever the name says
    }
    const QSize size = reader.size();
    const QImage::Format format = reader.imageFormat();
    QImage picture = reader.read();
    if (!picture.isNull()) {
        return picture;
    }
    QString reason = reader.errorString();
    // Over the allocation limit the reader says only that it could not read the data: the size
    // says why. The reader reckons the image it would make at its format's depth, but never at
    // less than 32 bits a pixel, in rows of whole 32-bit words, as QImage has them.
    const int depth = std::max(int(QImage::toPixelFormat(format).bitsPerPixel()), 32);
    const qint64 row = (qint64(size.width()) * depth + 31) / 32 * 4;
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    if (size.isValid() && limit > 0 && row * size.height() > limit) {
        reason += QStringLiteral(": the picture is %1 x %2 pixels, over the reader's allocation "
                                 "limit of %3 MB")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(QImageReader::allocationLimit());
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
    auto read = read_picture(file);
    if (const auto* failure = std::get_if<QString>(&read)) {
        report_logo_failure(path, *failure);
        return nullptr;
    }
    QImage picture = std::get<QImage>(std::move(read));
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
