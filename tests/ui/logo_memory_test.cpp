// SPDX-License-Identifier: GPL-3.0-or-later
// The logo's cost in memory, in a process of its own: peak resident memory never falls within a
// process, so whatever ran before would hide or add to what the logo takes.
#include "tests/ui/window_fixture.hpp"

#include <QLabel>
#include <QTest>
#include <sys/resource.h>

// Whether AddressSanitizer is on: GCC says so with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define NIVRA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIVRA_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef NIVRA_ADDRESS_SANITIZER
#define NIVRA_ADDRESS_SANITIZER 0
#endif

namespace {

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class logo_memory_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void a_tall_thin_picture_costs_memory_for_its_own_pixels() {
        // 1 x 999,999 pixels: 4 MB decoded. Widened to 350 columns before being shortened it
        // would take 1.4 GB.
        QImage picture(1, 999999, QImage::Format_RGB32);
        picture.fill(qRgb(200, 60, 20));
        const long before = peak_resident_kib();
        window_fixture f({.logo = picture, .show = false});
        QVERIFY(f.ready);
        QVERIFY(f.window.logo_label);
        const long grown_mib = (peak_resident_kib() - before) / 1024;
        qInfo("peak resident memory grew by %ld MiB", grown_mib);
        QVERIFY2(grown_mib < 64, qPrintable(QString::number(grown_mib)));
    }

    void a_large_picture_is_held_once() {
#if NIVRA_ADDRESS_SANITIZER
        // AddressSanitizer keeps freed memory back, and its shadow grows with what is allocated:
        // the resident figure is no longer the program's.
        QSKIP("peak memory is not the program's own under AddressSanitizer");
#endif
        // 3000 x 3000 pixels: 34 MiB decoded. Copied for the resampler, or kept whole between
        // its passes, it would cost twice that.
        QImage picture(3000, 3000, QImage::Format_RGB32);
        picture.fill(qRgb(30, 120, 60));
        const long decoded_mib = picture.sizeInBytes() / (1024 * 1024);
        const long before = peak_resident_kib();
        window_fixture f({.logo = picture, .show = false});
        QVERIFY(f.ready);
        QVERIFY(f.window.logo_label);
        const long grown_mib = (peak_resident_kib() - before) / 1024;
        qInfo("peak resident memory grew by %ld MiB for a picture of %ld MiB", grown_mib,
              decoded_mib);
        QVERIFY2(grown_mib < decoded_mib * 13 / 10 + 8, qPrintable(QString::number(grown_mib)));
    }
};

} // namespace

QTEST_MAIN(logo_memory_test)
#include "logo_memory_test.moc"
