// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, with its standard output on a pipe, started where oi.png is missing or is
// no picture it can read, or is one whose reading has something to say.
#include "tests/ui/qtest_main.hpp"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

QByteArray png_bytes() {
    QImage picture(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x, y, (x * y) % 256));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The system's own words for a file that is not there.
QString missing_file_reason() {
    QTemporaryDir directory;
    QFile missing(directory.filePath("oi.png"));
    if (!directory.isValid() || missing.open(QIODevice::ReadOnly)) {
        return QStringLiteral("(no empty folder to ask in)"); // matches no line: the row fails
    }
    return missing.errorString();
}

std::uint32_t png_crc(const QByteArray& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= static_cast<std::uint8_t>(byte);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A small PNG whose header says 8000 pixels wide and tall enough for twice what the reader may
// allocate, whatever this Qt's limit is (128 MiB in Qt 6.4, 256 MiB from 6.5), or, damaged, tall
// enough for more than the limit in millions of bytes but less than the limit in MiB, which the
// reader then tries to read. With 16 bits a channel, the reader's image takes 8 bytes a pixel:
// one and a half times the limit then, where 4 bytes a pixel would be under it. In grey (colour
// type 0, 1 byte a pixel in the file) the reader still reckons 4 bytes a pixel.
constexpr int oversized_width = 8000;
qint64 limit_bytes() {
    return qint64(QImageReader::allocationLimit()) * 1024 * 1024;
}
int oversized_height() {
    return int(limit_bytes() / (4 * oversized_width) * 2);
}
int under_limit_height() {
    const qint64 millions = qint64(QImageReader::allocationLimit()) * 1000 * 1000;
    return int((millions + limit_bytes()) / 2 / (4 * oversized_width));
}
int deep_oversized_height() {
    return int(limit_bytes() * 3 / (2 * 8 * oversized_width));
}
QByteArray oversized_png(int height = oversized_height(), char bits_a_channel = 8,
                         char colour_type = 2) {
    QByteArray png = png_bytes();
    const qsizetype header = 12; // signature (8), then the IHDR chunk's length (4)
    QByteArray ihdr = png.mid(header, 4 + 13);
    qToBigEndian<quint32>(oversized_width, ihdr.data() + 4);
    qToBigEndian<quint32>(quint32(height), ihdr.data() + 8);
    ihdr[12] = bits_a_channel;
    ihdr[13] = colour_type;
    char crc[4];
    qToBigEndian<quint32>(png_crc(ihdr), crc);
    png.replace(header, ihdr.size(), ihdr);
    png.replace(header + ihdr.size(), 4, QByteArray(crc, 4));
    return png;
}

// A 1 x 1 GIF, which only Qt's GIF plugin reads; and one whose data is damaged after the header.
const QByteArray gif_bytes =
    QByteArray::fromHex("47494638396101000100800000ffffff00000021f904010000"
                        "00002c000000000100010000020244"
                        "01003b");
QByteArray broken_gif() {
    return gif_bytes.left(13) + QByteArray(30, '\x99');
}

// The PNG with a text chunk whose CRC is wrong: libpng warns as it reads the header, and drops
// the chunk.
QByteArray with_a_bad_text_crc(QByteArray png) {
    const QByteArray text = QByteArrayLiteral("tEXtComment\0damaged");
    char length[4], crc[4];
    qToBigEndian<quint32>(quint32(text.size() - 4), length);
    qToBigEndian<quint32>(png_crc(text) ^ 1u, crc);
    const qsizetype after_ihdr =
        8 + 4 + 4 + 13 + 4; // signature, then IHDR's length, type, data, CRC
    return png.insert(after_ihdr, QByteArray(length, 4) + text + QByteArray(crc, 4));
}

bool write_file(const QString& path, const QByteArray& content) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Starts the real program in `folder`, with `environment` ("NAME=value") added to the test's own.
bool start_program(QProcess& program, const QString& folder, const QStringList& environment = {}) {
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : environment) {
        variables.insert(variable.section('=', 0, 0), variable.section('=', 1));
    }
    program.setProcessEnvironment(variables);
    program.setWorkingDirectory(folder);
    program.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef NIVRA_EMULATOR
    program.start(NIVRA_EMULATOR, {NIVRA_PROGRAM});
#else
    program.start(NIVRA_PROGRAM, {});
#endif
    return program.waitForStarted();
}

// On Windows terminate() asks the windows to close, and a window that is still being created
// misses the request: it asks again until the program has gone.
bool stop_program(QProcess& program) {
    for (int tries = 0; tries < 40 && program.state() != QProcess::NotRunning; ++tries) {
        program.terminate();
        program.waitForFinished(500);
    }
    return program.state() == QProcess::NotRunning;
}

// What the program wrote on standard output, with Unix line ends.
QString output_lines(QProcess& program) {
    QString out = QString::fromUtf8(program.readAllStandardOutput());
    qInfo("%s", qPrintable(out.trimmed()));
    return out.replace("\r\n", "\n");
}

class logo_failure_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
#ifdef NIVRA_EMULATOR
    void initTestCase() {
        // QProcess starts its child with clone(CLONE_VM | CLONE_VFORK | CLONE_PIDFD), which
        // Debian 12's qemu user-mode emulator refuses with EINVAL;
        // nivra_starts_whatever_it_is_given starts the emulated program from the build machine's
        // side instead. Any other failure to start fails the rows.
        QProcess probe;
        probe.start(NIVRA_EMULATOR, {QStringLiteral("--version")});
        if (!probe.waitForStarted() && probe.error() == QProcess::FailedToStart &&
            probe.errorString().contains(QString::fromLocal8Bit(std::strerror(EINVAL)))) {
            NIVRA_SKIP(qPrintable("the emulator cannot start a child process for QProcess: " +
                                  probe.errorString()));
        }
        probe.waitForFinished();
    }
#endif

    // What stands at oi.png ("file" with its content, "directory", "fifo" or nothing), and the
    // end of the description that the line must carry, where the system or reader fixes it.
    void one_line_on_standard_output_and_the_window_stays_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray png = png_bytes();
        QTest::newRow("missing") << "missing" << QByteArray() << missing_file_reason();
        QTest::newRow("not a picture")
            << "file" << QByteArray("S1 8A4C9B80 S2 1A2B3C4D\n") << "Unsupported image format";
        QTest::newRow("truncated PNG") << "file" << png.left(png.size() / 2) << "";
        QTest::newRow("empty file") << "file" << QByteArray() << "";
        const auto over_the_limit = [](int height) {
            return QStringLiteral("the picture is %1 x %2 pixels, over the reader's allocation "
                                  "limit of %3 MB")
                .arg(oversized_width)
                .arg(height)
                .arg(QImageReader::allocationLimit());
        };
        QTest::newRow("over the allocation limit")
            << "file" << oversized_png() << over_the_limit(oversized_height());
        QTest::newRow("over the allocation limit, in grey")
            << "file" << oversized_png(oversized_height(), 8, 0)
            << over_the_limit(oversized_height());
        QTest::newRow("over the allocation limit, at 16 bits a channel")
            << "file" << oversized_png(deep_oversized_height(), 16)
            << over_the_limit(deep_oversized_height());
#ifdef Q_OS_UNIX
        QTest::newRow("a directory")
            << "directory" << QByteArray() << "a directory, not a regular file";
        QTest::newRow("a named pipe")
            << "fifo" << QByteArray() << "a named pipe (FIFO), not a regular file";
#else
        QTest::newRow("a directory") << "directory" << QByteArray() << "";
#endif
    }
    void one_line_on_standard_output_and_the_window_stays() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QString logo = directory.filePath("oi.png");
        if (kind == "file") {
            QVERIFY(write_file(logo, content));
        } else if (kind == "directory") {
            QVERIFY(QDir(directory.path()).mkdir("oi.png"));
        } else if (kind == "fifo") {
#ifdef Q_OS_UNIX
            QCOMPARE(mkfifo(QFile::encodeName(logo).constData(), 0600), 0);
#endif
        }

        QProcess program;
        QVERIFY(start_program(program, directory.path()));
        // The line arrives while the program runs: it is flushed, not held in a pipe buffer. A
        // program that dies first ends the wait at once.
        QVERIFY(QTest::qWaitFor(
            [&] { return program.canReadLine() || program.state() == QProcess::NotRunning; },
            60000));
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(stop_program(program));

        QString out = QString::fromUtf8(program.readAllStandardOutput());
        qInfo("%s", qPrintable(out.trimmed()));
#ifdef Q_OS_WIN
        QVERIFY(out.endsWith("\r\n")); // standard output is a text stream: Windows line ends
        out.replace("\r\n", "\n");
#endif
        QVERIFY(out.endsWith('\n'));
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY(
            lines[0].startsWith("Error loading image: " + QDir::toNativeSeparators(logo) + ": "));
        QVERIFY(lines[0].size() > QString("Error loading image: " + logo + ": ").size());
        if (!reason.isEmpty()) {
            QVERIFY2(lines[0].endsWith(reason), qPrintable(lines[0]));
        }
    }

    // What stands at oi.png, what is asked of Qt's logging, what standard error must then hold
    // (patterns, each on a line of its own), and the end of the line that describes the failure
    // (null where the picture loads). Qt's plugin loader says so when it loads the GIF plugin,
    // which only the reader does. Loaded, failed or over the limit, what Qt and libpng say
    // reaches standard error, as they say it.
    void qt_s_messages_reach_standard_error_and_only_the_reader_s_describe_a_failure_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<QString>("reason");
        const QStringList debug_plugins{"QT_DEBUG_PLUGINS=1"};
        const QStringList gif_plugin_loaded{"qgif[^\"]*\" loaded library"};
        const QString bad_text_crc = "libpng warning: tEXt: CRC error";
        QTest::newRow("a GIF that loads, with the plugin loader's lines")
            << gif_bytes << debug_plugins << gif_plugin_loaded << QString();
        QTest::newRow("a broken GIF, with the plugin loader's lines")
            << broken_gif() << debug_plugins << gif_plugin_loaded << "Unable to read image data";
        QTest::newRow("a GIF that loads, with the loader's category on by the rules")
            << gif_bytes << QStringList{"QT_LOGGING_RULES=qt.core.library.debug=true"}
            << gif_plugin_loaded << QString();
        QTest::newRow("a PNG that loads, whose reading warns")
            << with_a_bad_text_crc(png_bytes()) << QStringList() << QStringList{bad_text_crc}
            << QString();
        // Under the limit, which Qt reckons in MiB, the reader tries, and finds the data short.
        QTest::newRow("a damaged PNG, whose data libpng finds short")
            << oversized_png(under_limit_height()) << QStringList()
            << QStringList{"libpng error: Not enough image data"} << "Unable to read image data";
        QTest::newRow("a PNG over the allocation limit, whose reading warns")
            << with_a_bad_text_crc(oversized_png()) << QStringList()
            << QStringList{bad_text_crc, "QImageIOHandler: Rejecting image as it exceeds the "
                                         "current allocation limit of"}
            << " over the reader's allocation limit of " +
                   QString::number(QImageReader::allocationLimit()) + " MB";
    }
    void qt_s_messages_reach_standard_error_and_only_the_reader_s_describe_a_failure() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, environment);
        QFETCH(QStringList, heard);
        QFETCH(QString, reason);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QVERIFY(write_file(directory.filePath("oi.png"), content));
        QProcess program;
        QVERIFY(start_program(program, directory.path(), environment));
        QByteArray errors;
        const auto all_heard = [&] {
            const QString text = QString::fromLocal8Bit(errors);
            return std::all_of(heard.cbegin(), heard.cend(), [&](const QString& pattern) {
                return text.contains(
                    QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
            });
        };
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         errors += program.readAllStandardError();
                         return (all_heard() && (reason.isNull() || program.canReadLine())) ||
                                program.state() == QProcess::NotRunning;
                     },
                     60000),
                 errors.constData());
        QCOMPARE(program.state(), QProcess::Running);
        QVERIFY(stop_program(program));
        // Each once: passed on as it came, not again later.
        errors += program.readAllStandardError();
        for (const QString& pattern : heard) {
            auto said = QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption)
                            .globalMatch(QString::fromLocal8Bit(errors));
            int times = 0;
            for (; said.hasNext(); said.next()) {
                ++times;
            }
            QVERIFY2(times == 1, qPrintable(pattern + " said " + QString::number(times) +
                                            " times: " + QString::fromLocal8Bit(errors)));
        }
        const QString out = output_lines(program);
        if (reason.isNull()) {
            QVERIFY2(!out.contains("Error loading image"), qPrintable(out));
        } else {
            const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].startsWith("Error loading image: ") && lines[0].endsWith(reason),
                     qPrintable(lines[0]));
            QVERIFY2(!lines[0].contains("qgif", Qt::CaseInsensitive), qPrintable(lines[0]));
        }
    }

    // Under QT_FATAL_WARNINGS Qt ends the program after the reader's warning that the picture is
    // over its limit, as Qt documents, and the warning reaches standard error first. Qt would end
    // it earlier on a warning of its own (a missing runtime folder; under Wine, the DPI awareness
    // it could not set), so the program is given a runtime folder where the run has none (a Wayland
    // run's holds its compositor's socket), and the rules leave out every category's warnings but
    // the reader's.
    void a_warning_that_ends_the_program_reaches_standard_error() {
        QTemporaryDir directory, runtime;
        QVERIFY(directory.isValid() && runtime.isValid());
        QVERIFY(write_file(directory.filePath("oi.png"), oversized_png()));
        QStringList environment = {"QT_FATAL_WARNINGS=1",
                                   "QT_LOGGING_RULES=*.warning=false;qt.gui.imageio.warning=true"};
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            environment << "XDG_RUNTIME_DIR=" + runtime.path();
        }
        QProcess program;
        QVERIFY(start_program(program, directory.path(), environment));
        QVERIFY(program.waitForFinished(60000));
        QVERIFY(program.exitStatus() == QProcess::CrashExit || program.exitCode() != 0);
        const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
        QVERIFY2(errors.contains("QImageIOHandler: Rejecting image"), qPrintable(errors));
        const QString out = output_lines(program);
        QVERIFY2(!out.contains("Error loading image"), qPrintable(out));
    }
};

} // namespace

NIVRA_QTEST_MAIN(logo_failure_test)
#include "logo_failure_test.moc"
