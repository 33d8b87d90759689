// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ui/lanczos_reference.hpp"
#include "tests/ui/qtest_main.hpp"
#include "ui/build_config.hpp"
#include "ui/resample.hpp"

#include <QTest>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

class resample_test : public QObject {
    Q_OBJECT

    const QSize logo{nivra::build_config::logo_width, nivra::build_config::logo_height};

private Q_SLOTS:
    void any_picture_comes_out_350_by_300_data() {
        QTest::addColumn<QSize>("source");
        QTest::newRow("square") << QSize(200, 200);
        QTest::newRow("very wide") << QSize(2000, 40);
        QTest::newRow("tall and small") << QSize(30, 90);
        QTest::newRow("already the size") << logo;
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

    void the_reference_kernel_is_lanczos3_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("value");
        const double pi_squared = std::numbers::pi * std::numbers::pi;
        QTest::newRow("0") << 0.0 << 1.0;
        QTest::newRow("0.5") << 0.5 << 6.0 / pi_squared;
        QTest::newRow("-0.5") << -0.5 << 6.0 / pi_squared;
        QTest::newRow("1.5") << 1.5 << -4.0 / (3.0 * pi_squared);
        QTest::newRow("2.5") << 2.5 << 0.24 / pi_squared;
        QTest::newRow("3") << 3.0 << 0.0;
        QTest::newRow("1, a zero") << 1.0 << 0.0;
        QTest::newRow("2, a zero") << 2.0 << 0.0;
    }
    void the_reference_kernel_is_lanczos3() {
        // Values worked out by hand from 3 sin(pi x) sin(pi x / 3) / (pi x)^2, so that the
        // reference cannot share a mistake with the code it checks.
        QFETCH(double, x);
        QFETCH(double, value);
        QVERIFY2(std::abs(lanczos3(x) - value) < 1e-12,
                 qPrintable(QString("L(%1) = %2, not %3").arg(x).arg(lanczos3(x)).arg(value)));
    }

    void matches_a_reference_lanczos3_resampling_data() {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("size");
        // Each pass order, and each way of summing rows, is taken by one of these at least.
        QTest::newRow("shrinking") << QSize(1000, 900) << logo;
        QTest::newRow("enlarging") << QSize(120, 100) << logo;
        QTest::newRow("mixed") << QSize(700, 150) << logo;
        QTest::newRow("large to the logo") << QSize(2800, 2400) << logo;
        QTest::newRow("large to a scaled logo") << QSize(2800, 2400) << QSize(700, 600);
        QTest::newRow("one pixel wide") << QSize(1, 30000) << logo;
        QTest::newRow("tall and thin") << QSize(3, 20000) << logo;
        QTest::newRow("wide and thin") << QSize(30000, 2) << logo;
    }
    void matches_a_reference_lanczos3_resampling() {
        QFETCH(QSize, source);
        QFETCH(QSize, size);
        const QImage picture = high_frequency_picture(source);
        const auto reference = reference_lanczos(picture, size);
        const QImage ours = nivra::resample_lanczos(picture, size);
        QCOMPARE(ours.size(), size);
        const double difference = mean_difference(ours, reference);
        const double bilinear = mean_difference(
            picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), reference);
        qInfo("mean grey difference from the reference: ours %.2f, Qt smooth %.2f", difference,
              bilinear);
        // Rounding to whole grey levels alone leaves a quarter of a level on average.
        QVERIFY2(difference <= 0.4, qPrintable(QString::number(difference)));
        QVERIFY(bilinear > difference); // the fixture tells the filters apart
    }

    void any_format_comes_out_premultiplied_data() {
        QTest::addColumn<QImage::Format>("format");
        QTest::newRow("straight alpha") << QImage::Format_ARGB32;
        QTest::newRow("palette") << QImage::Format_Indexed8;
        QTest::newRow("grey") << QImage::Format_Grayscale8;
        QTest::newRow("16 bits a channel") << QImage::Format_RGBA64;
        QTest::newRow("24 bits") << QImage::Format_RGB888;
    }
    void any_format_comes_out_premultiplied() {
        // The formats a PNG or JPEG reader hands over, each converted before it is read.
        QFETCH(QImage::Format, format);
        QImage flat(300, 200, QImage::Format_ARGB32);
        flat.fill(qRgba(128, 128, 128, 255));
        QImage picture = flat.convertToFormat(format);
        if (format == QImage::Format_Indexed8) { // one palette entry, not a dithered grey
            picture.setColorTable({qRgb(128, 128, 128)});
            picture.fill(0);
        }
        QVERIFY(!picture.isNull());
        const QImage out = nivra::resample_lanczos(picture, logo);
        QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
        const QRgb colour = picture.pixel(0, 0);
        QCOMPARE(out.pixel(0, 0), colour);
        QCOMPARE(out.pixel(349, 299), colour);
    }

    void a_picture_handed_over_is_not_copied() {
        // Opaque pixels are read where they lie: a camera-size picture must not be held twice.
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(qRgb(10, 20, 30));
        const uchar* const pixels = picture.constBits();
        QImage same_size = nivra::resample_lanczos(std::move(picture), QSize(400, 300));
        QCOMPARE(same_size.constBits(), pixels);
        QCOMPARE(same_size.format(), QImage::Format_ARGB32_Premultiplied);
        QCOMPARE(same_size.pixel(399, 299), qRgb(10, 20, 30));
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

    void a_transparent_edge_keeps_every_pixel_valid_data() {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<QRgb>("background");
        // Each channel near full but under the alpha: the ringing beside the disc's edge lifts
        // that channel above the alpha unless it is held there.
        QTest::newRow("red") << qRgba(250, 40, 20, 255) << qRgba(0, 0, 0, 0);
        QTest::newRow("green") << qRgba(30, 250, 20, 255) << qRgba(0, 0, 0, 0);
        QTest::newRow("blue") << qRgba(20, 40, 250, 255) << qRgba(0, 0, 0, 0);
        QTest::newRow("near white") << qRgba(250, 245, 240, 255) << qRgba(0, 0, 0, 0);
        // Translucent white beside opaque black: inside the edge the ringing takes more from the
        // alpha than from the colours, and leaves them above an alpha well under 255.
        QTest::newRow("translucent on opaque") << qRgba(255, 255, 255, 160) << qRgba(0, 0, 0, 255);
    }
    void a_transparent_edge_keeps_every_pixel_valid() {
        // A disc of one colour on a square of another: the ringing beside its edge must not
        // leave any channel above its alpha, which premultiplied pixels cannot hold.
        QFETCH(QRgb, colour);
        QFETCH(QRgb, background);
        QImage picture(500, 500, QImage::Format_ARGB32);
        picture.fill(background);
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 500; ++x) {
                if ((x - 250) * (x - 250) + (y - 250) * (y - 250) < 200 * 200) {
                    picture.setPixel(x, y, colour);
                }
            }
        }
        for (const QSize size : {logo, QSize(700, 600)}) {
            const QImage out = nivra::resample_lanczos(picture, size);
            QCOMPARE(out.format(), QImage::Format_ARGB32_Premultiplied);
            int invalid = 0;
            for (int y = 0; y < out.height(); ++y) {
                const auto* line = reinterpret_cast<const QRgb*>(out.constScanLine(y));
                for (int x = 0; x < out.width(); ++x) {
                    invalid += std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}) >
                               qAlpha(line[x]);
                }
            }
            QCOMPARE(invalid, 0);
        }
    }
};

} // namespace

NIVRA_QTEST_MAIN(resample_test)
#include "resample_test.moc"
