#include "tests/ui/lanczos_reference.hpp"
#include "ui/logo.hpp"
#include "ui/main_window.hpp"
#include "ui/resample.hpp"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <filesystem>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

class logo_test : public QObject {
    Q_OBJECT

    const QSize logo{350, 300};

private Q_SLOTS:
    void sharp_on_a_scaled_screen() {
        // Run with QT_SCALE_FACTOR=2: the logo is resampled once, to the screen's pixels.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        const QImage source = high_frequency_picture(QSize(500, 420));
        QVERIFY(source.save(directory.filePath("oi.png")));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(directory.path());
        nivra::main_window window;
        nivra::build_main_window(window);
        QDir::setCurrent(previous);
        if (window.root.devicePixelRatioF() != 2.0) {
            QSKIP("needs a device pixel ratio of 2 (QT_SCALE_FACTOR=2)");
        }
        QVERIFY(window.logo_label);
        const QPixmap shown = window.logo_label->pixmap();
        QCOMPARE(shown.size(), QSize(700, 600));
        QCOMPARE(shown.devicePixelRatio(), 2.0);
        QCOMPARE(window.logo_label->size(), logo);

        const auto reference = reference_lanczos(source, QSize(700, 600));
        const double ours = mean_difference(shown.toImage(), reference);
        const double twice = mean_difference(
            nivra::resample_lanczos(source, logo)
                .scaled(QSize(700, 600), Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
            reference);
        qInfo("mean grey difference from a Lanczos enlargement: ours %.2f, scaled twice %.2f", ours,
              twice);
        QVERIFY(ours < twice);
        QVERIFY2(ours <= 2.0, qPrintable(QString::number(ours)));
    }

    void resource_path_outside_an_installed_tree_is_the_working_directory() {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString previous = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const std::filesystem::path path = nivra::resource_path("oi.png");
        const auto working_directory = std::filesystem::current_path();
        QDir::setCurrent(previous);
        QCOMPARE(path, (working_directory / "oi.png").make_preferred());
        QVERIFY(path.is_absolute());
    }

#ifdef Q_OS_LINUX
    void a_folder_name_in_any_encoding_is_found() {
        // "caf\xe9": Latin-1, not valid UTF-8. The logo in it is found and shown.
        QTemporaryDir parent;
        QVERIFY(parent.isValid());
        const std::filesystem::path folder =
            std::filesystem::path(parent.path().toStdString()) / std::string("caf\xe9");
        std::filesystem::create_directory(folder);
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        std::FILE* file = std::fopen((folder / "oi.png").c_str(), "wb");
        QVERIFY(file);
        std::fwrite(png.constData(), 1, std::size_t(png.size()), file);
        std::fclose(file);

        const auto previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        QCOMPARE(nivra::resource_path("oi.png"), folder / "oi.png");
        nivra::main_window window;
        nivra::build_main_window(window);
        std::filesystem::current_path(previous);
        QVERIFY(window.logo_label);
    }

    void a_tall_thin_picture_costs_memory_for_its_own_pixels() {
        // 1 x 999,999 pixels: 4 MB decoded. Widened to 350 columns before being shortened it
        // would take 1.4 GB.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        {
            QImage picture(1, 999999, QImage::Format_RGB32);
            picture.fill(qRgb(200, 60, 20));
            QVERIFY(picture.save(directory.filePath("oi.png")));
        }
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        const QString previous = QDir::currentPath();
        QDir::setCurrent(directory.path());
        nivra::main_window window;
        nivra::build_main_window(window);
        QDir::setCurrent(previous);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        QVERIFY(window.logo_label);
        const long grown_mib = (after.ru_maxrss - before.ru_maxrss) / 1024;
        qInfo("peak resident memory grew by %ld MiB", grown_mib);
        QVERIFY2(grown_mib < 64, qPrintable(QString::number(grown_mib)));
    }
#endif

    void a_jpeg_named_oi_png_is_shown() {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QVERIFY(edge_picture(QSize(64, 48)).save(directory.filePath("oi.png"), "JPEG"));
        const QString previous = QDir::currentPath();
        QDir::setCurrent(directory.path());
        nivra::main_window window;
        nivra::build_main_window(window);
        QDir::setCurrent(previous);
        QVERIFY(window.logo_label);
        QCOMPARE(window.logo_label->pixmap().size(), logo);
    }
};

} // namespace

QTEST_MAIN(logo_test)
#include "logo_test.moc"
