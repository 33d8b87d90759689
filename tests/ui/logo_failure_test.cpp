// The real program, with its standard output on a pipe, started where oi.png is missing or is
// no picture it can read.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

void write_file(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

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
    return missing.open(QIODevice::ReadOnly) ? QString() : missing.errorString();
}

class logo_failure_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void one_line_on_standard_output_and_the_window_stays_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << 0 << missing_file_reason();
        QTest::newRow("not a picture") << 1 << "";
        QTest::newRow("a directory") << 2 << "";
        QTest::newRow("truncated PNG") << 3 << "";
        QTest::newRow("empty file") << 4 << "";
    }
    void one_line_on_standard_output_and_the_window_stays() {
        QFETCH(int, kind);
        QFETCH(QString, reason);
        QTemporaryDir directory;
        const QString logo = directory.filePath("oi.png");
        switch (kind) {
        case 1:
            write_file(logo, "S1 8A4C9B80 S2 1A2B3C4D\n");
            break;
        case 2:
            QVERIFY(QDir(directory.path()).mkdir("oi.png"));
            break;
        case 3: {
            const QByteArray png = png_bytes();
            write_file(logo, png.left(png.size() / 2));
        } break;
        case 4:
            write_file(logo, {});
            break;
        default:
            break;
        }

        QProcess program;
        program.setWorkingDirectory(directory.path());
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.start(NIVRA_PROGRAM, {});
        QVERIFY(program.waitForStarted());
        // The line arrives while the program runs: it is flushed, not held in a pipe buffer.
        QVERIFY(program.waitForReadyRead(20000));
        QTest::qWait(300);
        QCOMPARE(program.state(), QProcess::Running);
        // On Windows terminate() asks the windows to close, and a window that is still being
        // created misses the request: ask again until the program has gone.
        for (int tries = 0; tries < 40 && program.state() != QProcess::NotRunning; ++tries) {
            program.terminate();
            program.waitForFinished(500);
        }
        QCOMPARE(program.state(), QProcess::NotRunning);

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
            QVERIFY(lines[0].endsWith(reason));
        }
    }
};

} // namespace

QTEST_MAIN(logo_failure_test)
#include "logo_failure_test.moc"
