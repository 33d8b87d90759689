// SPDX-License-Identifier: GPL-3.0-or-later
// The logo on a screen scaled to 200 %, in a program of its own, as only its runs are scaled
// (QT_SCALE_FACTOR=2, or a Wayland output of scale 2).
#include "tests/ui/lanczos_reference.hpp"
#include "tests/ui/qtest_main.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/build_config.hpp"
#include "ui/main_window.hpp"
#include "ui/resample.hpp"

#include <QLabel>
#include <QTest>

namespace {

class logo_scale_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sharp_on_a_scaled_screen() {
        // The logo is resampled once, to the screen's pixels.
        const QSize logo{nivra::build_config::logo_width, nivra::build_config::logo_height};
        const QImage source = high_frequency_picture(QSize(500, 420));
        window_fixture f({.logo = source, .show = false});
        QVERIFY(f.ready);
        const nivra::main_window& window = f.window;
        // Every run of this test is scaled (QT_SCALE_FACTOR=2, or the output's own scale): one
        // that is not is a run that lost its scale, and fails.
        QCOMPARE(window.root.devicePixelRatioF(), 2.0);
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
};

} // namespace

NIVRA_QTEST_MAIN(logo_scale_test)
#include "logo_scale_test.moc"
