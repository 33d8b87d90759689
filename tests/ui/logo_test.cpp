#include "ui/logo.hpp"
#include "ui/main_window.hpp"

#include <QDir>
#include <QLabel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// A plain Lanczos-3 resampler on grey values, written from the textbook definition: each target
// pixel centre maps into the source, the kernel widens by the scale when shrinking, and the
// weights are normalised; edge pixels repeat.
double lanczos3(double x) {
    if (x == 0.0) {
        return 1.0;
    }
    if (std::abs(x) >= 3.0) {
        return 0.0;
    }
    const double pi_x = std::numbers::pi * x;
    return 3.0 * std::sin(pi_x) * std::sin(pi_x / 3.0) / (pi_x * pi_x);
}

std::vector<double> resample_axis(const std::vector<double>& in, int in_w, int in_h, int out_w) {
    const double scale = double(in_w) / out_w;
    const double widen = std::max(1.0, scale);
    std::vector<double> out(std::size_t(out_w) * in_h);
    for (int x = 0; x < out_w; ++x) {
        const double centre = (x + 0.5) * scale;
        const int first = int(std::floor(centre - 3.0 * widen));
        const int last = int(std::ceil(centre + 3.0 * widen));
        std::vector<double> weights;
        double total = 0.0;
        for (int i = first; i <= last; ++i) {
            weights.push_back(lanczos3((i + 0.5 - centre) / widen));
            total += weights.back();
        }
        for (int y = 0; y < in_h; ++y) {
            double sum = 0.0;
            for (int i = first; i <= last; ++i) {
                sum += weights[std::size_t(i - first)] *
                       in[std::size_t(y) * in_w + std::clamp(i, 0, in_w - 1)];
            }
            out[std::size_t(y) * out_w + x] = sum / total;
        }
    }
    return out;
}

std::vector<double> transpose(const std::vector<double>& in, int w, int h) {
    std::vector<double> out(in.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out[std::size_t(x) * h + y] = in[std::size_t(y) * w + x];
        }
    }
    return out;
}

std::vector<double> reference_lanczos(const QImage& grey, QSize size) {
    std::vector<double> pixels;
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x) {
            pixels.push_back(qGray(grey.pixel(x, y)));
        }
    }
    const auto rows = resample_axis(pixels, grey.width(), grey.height(), size.width());
    const auto columns = resample_axis(transpose(rows, size.width(), grey.height()), grey.height(),
                                       size.width(), size.height());
    auto result = transpose(columns, size.height(), size.width());
    for (double& v : result) {
        v = std::clamp(v, 0.0, 255.0);
    }
    return result;
}

double mean_difference(const QImage& image, const std::vector<double>& reference) {
    double total = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            total +=
                std::abs(qGray(image.pixel(x, y)) - reference[std::size_t(y) * image.width() + x]);
        }
    }
    return total / (image.width() * image.height());
}

// Fine detail that a filter has to get right: noise mixed with stripes a few pixels wide.
QImage high_frequency_picture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(350300);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int stripes = ((x / 3 + y / 5) % 2) * 120;
            const int grey = std::clamp(stripes + int(random.bounded(100)) + 20, 0, 255);
            picture.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return picture;
}

// Two mid greys meeting at a hard vertical edge.
QImage edge_picture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x) {
        const int grey = x < size.width() / 2 ? 100 : 160;
        for (int y = 0; y < size.height(); ++y) {
            picture.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return picture;
}

std::pair<int, int> grey_range(const QImage& image) {
    int low = 255;
    int high = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            low = std::min(low, qGray(image.pixel(x, y)));
            high = std::max(high, qGray(image.pixel(x, y)));
        }
    }
    return {low, high};
}

class logo_test : public QObject {
    Q_OBJECT

    const QSize logo{350, 300};

private Q_SLOTS:
    void any_picture_comes_out_350_by_300_data() {
        QTest::addColumn<QSize>("source");
        QTest::newRow("square") << QSize(200, 200);
        QTest::newRow("very wide") << QSize(2000, 40);
        QTest::newRow("tall and small") << QSize(30, 90);
        QTest::newRow("already the size") << QSize(350, 300);
    }
    void any_picture_comes_out_350_by_300() {
        QFETCH(QSize, source);
        QImage picture(source, QImage::Format_RGB32);
        picture.fill(qRgb(40, 90, 200));
        const QImage out = nivra::resample_lanczos(picture, logo);
        QCOMPARE(out.size(), logo);
        // A flat colour stays that colour everywhere, edges included.
        QCOMPARE(out.pixel(0, 0), qRgb(40, 90, 200));
        QCOMPARE(out.pixel(349, 299), qRgb(40, 90, 200));
        QCOMPARE(out.pixel(175, 150), qRgb(40, 90, 200));
    }

    void matches_a_reference_lanczos3_resampling_data() {
        QTest::addColumn<QSize>("source");
        QTest::newRow("shrinking") << QSize(1000, 900);
        QTest::newRow("enlarging") << QSize(120, 100);
        QTest::newRow("mixed") << QSize(700, 150);
    }
    void matches_a_reference_lanczos3_resampling() {
        QFETCH(QSize, source);
        const QImage picture = high_frequency_picture(source);
        const auto reference = reference_lanczos(picture, logo);
        const double ours = mean_difference(nivra::resample_lanczos(picture, logo), reference);
        const double bilinear = mean_difference(
            picture.scaled(logo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), reference);
        qInfo("mean grey difference from the reference: ours %.2f, Qt smooth %.2f", ours, bilinear);
        QVERIFY2(ours <= 2.0, qPrintable(QString::number(ours)));
        QVERIFY(bilinear > ours); // the fixture tells the filters apart
    }

    void a_hard_edge_rings_as_lanczos_does() {
        // Lanczos overshoots and undershoots beside an edge; bilinear stays between the greys.
        for (const QSize source : {QSize(40, 30), QSize(1400, 1200)}) {
            const auto [low, high] =
                grey_range(nivra::resample_lanczos(edge_picture(source), logo));
            QVERIFY2(low < 100 && high > 160, qPrintable(QString("%1..%2").arg(low).arg(high)));
            const auto [qt_low, qt_high] = grey_range(
                edge_picture(source).scaled(logo, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            QVERIFY(qt_low >= 100 && qt_high <= 160);
        }
    }

    void a_transparent_edge_keeps_every_pixel_valid() {
        // An opaque disc on a transparent square: the ringing beside its edge must not leave a
        // colour above its alpha, which premultiplied pixels cannot hold.
        QImage picture(500, 500, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 500; ++x) {
                if ((x - 250) * (x - 250) + (y - 250) * (y - 250) < 200 * 200) {
                    picture.setPixel(x, y, qRgba(250, 200, 30, 255));
                }
            }
        }
        for (const QSize size : {logo, QSize(700, 600)}) {
            const QImage out = nivra::resample_lanczos(picture, size);
            QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
            int invalid = 0;
            for (int y = 0; y < out.height(); ++y) {
                for (int x = 0; x < out.width(); ++x) {
                    const QRgb p = out.pixel(x, y);
                    invalid += std::max({qRed(p), qGreen(p), qBlue(p)}) > qAlpha(p);
                }
            }
            QCOMPARE(invalid, 0);
        }
    }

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
        const QString previous = QDir::currentPath();
        QDir::setCurrent(elsewhere.path());
        const QString path = nivra::resource_path("oi.png");
        QDir::setCurrent(previous);
        QCOMPARE(path, QDir::toNativeSeparators(QDir(elsewhere.path()).absoluteFilePath("oi.png")));
    }

    void a_jpeg_named_oi_png_is_shown() {
        QTemporaryDir directory;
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
