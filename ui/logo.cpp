#include "ui/logo.hpp"

#include "ui/build_config.hpp"
#include "ui/resample.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>
#include <variant>

#ifdef _WIN32
#include <QDir>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nivra {
namespace {

constexpr QSize logo_size(350, 300);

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

std::filesystem::path program_directory() {
#ifdef __linux__
    std::error_code error; // the kernel's own record of the program: bytes, not decoded text
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return program.parent_path();
    }
#endif
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdWString());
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
    struct stat status {};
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

// What the image libraries say while a picture is read: kept, not written to standard error.
QStringList* heard_messages = nullptr;

void keep_message(QtMsgType, const QMessageLogContext&, const QString& message) {
    heard_messages->append(message.trimmed());
}

#ifdef _WIN32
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
    const QString name = QDir::toNativeSeparators(
        QDir::tempPath() +
        QStringLiteral("/nivra-%1-stderr.txt").arg(QCoreApplication::applicationPid()));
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

// While it lives, what is written on standard error goes to a scratch file instead (libpng's
// default error handler prints there itself), and is then handed over.
class stderr_capture {
public:
    stderr_capture() : scratch(scratch_file()) {
        std::fflush(stderr);
        saved = scratch != nullptr ? dup_descriptor(2) : -1;
        if (saved != -1) {
            dup_descriptor_to(descriptor_of(scratch), 2);
        }
    }
    ~stderr_capture() {
        restore();
        if (scratch != nullptr) {
            std::fclose(scratch);
        }
    }
    QStringList lines() {
        restore();
        QByteArray text;
        if (scratch != nullptr) {
            std::rewind(scratch);
            char chunk[512];
            for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, scratch)) > 0;) {
                text.append(chunk, static_cast<qsizetype>(n));
            }
        }
        QStringList lines;
        for (const QString& line : QString::fromLocal8Bit(text).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty()) {
                lines << line.trimmed();
            }
        }
        return lines;
    }
    stderr_capture(const stderr_capture&) = delete;
    stderr_capture& operator=(const stderr_capture&) = delete;

private:
    void restore() {
        if (saved != -1) {
            std::fflush(stderr);
            dup_descriptor_to(saved, 2);
            close_descriptor(saved);
            saved = -1;
        }
    }
    std::FILE* scratch;
    int saved = -1;
};

// Reads the picture, or says why it cannot be read: the reader's words, then the libraries'.
std::variant<QImage, QString> read_picture(QFile& file) {
    QStringList messages;
    heard_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(keep_message);
    stderr_capture printed;
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    const QImage picture = reader.read();
    const QString error = reader.errorString();
    messages += printed.lines();
    qInstallMessageHandler(previous);
    heard_messages = nullptr;
    if (!picture.isNull()) {
        return picture;
    }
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

std::filesystem::path resource_path(const std::filesystem::path& relative_path) {
    std::error_code error;
    const auto installed =
        (program_directory() / build_config::data_dir_from_program).lexically_normal();
    const auto directory = std::filesystem::is_directory(installed, error)
                               ? installed
                               : std::filesystem::current_path(error);
    return (directory / relative_path).make_preferred();
}

QLabel* load_logo(qreal device_pixel_ratio) {
    const std::filesystem::path path = resource_path("oi.png");
    QFile file;
    if (const auto failure = open_logo_file(path, file)) {
        report_logo_failure(path, *failure);
        return nullptr;
    }
    const auto read = read_picture(file);
    if (const auto* failure = std::get_if<QString>(&read)) {
        report_logo_failure(path, *failure);
        return nullptr;
    }
    // Resampled once, straight to the screen's pixels: on a scaled screen the toolkit would
    // otherwise enlarge the 350 x 300 picture again, and soften it.
    const QSize pixels(qRound(logo_size.width() * device_pixel_ratio),
                       qRound(logo_size.height() * device_pixel_ratio));
    QImage logo = resample_lanczos(std::get<QImage>(read), pixels);
    if (logo.isNull()) {
        report_logo_failure(path, QStringLiteral("the picture could not be resampled"));
        return nullptr;
    }
    logo.setDevicePixelRatio(device_pixel_ratio);

    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("logo_label"));
    label->setAccessibleName(QStringLiteral("NIVRA-1 logo"));
    label->setPixmap(QPixmap::fromImage(logo));
    label->setFixedSize(logo_size);
    return label;
}

} // namespace nivra
