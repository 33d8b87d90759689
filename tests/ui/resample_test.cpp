#include "tests/ui/lanczos_reference.hpp"
#include "ui/resample.hpp"

#include <QTest>

namespace {

class resample_test : public QObject {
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

    void a_transparent_edge_keeps_every_pixel_valid_data() {
        QTest::addColumn<QRgb>("colour");
        // Each channel near full but under the alpha: after pixman's first pass clamps, the
        // second one's ringing can lift that channel above the alpha.
        QTest::newRow("red") << qRgba(250, 40, 20, 255);
        QTest::newRow("green") << qRgba(30, 250, 20, 255);
        QTest::newRow("blue") << qRgba(20, 40, 250, 255);
        QTest::newRow("near white") << qRgba(250, 245, 240, 255);
    }
    void a_transparent_edge_keeps_every_pixel_valid() {
        // A disc of one colour on a transparent square: the ringing beside its edge must not
        // leave any channel above its alpha, which premultiplied pixels cannot hold.
        QFETCH(QRgb, colour);
        QImage picture(500, 500, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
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

QTEST_MAIN(resample_test)
#include "resample_test.moc"
