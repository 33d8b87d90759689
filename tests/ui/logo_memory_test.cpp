// SPDX-License-Identifier: GPL-3.0-or-later
// The logo's cost in memory, in a process of its own: peak resident memory never falls within a
// process, so whatever ran before would hide or add to what the logo takes.
#include "tests/ui/qtest_main.hpp"
#include "tests/ui/window_fixture.hpp"
#include "ui/resample.hpp"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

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

// The address space this process has mapped, in bytes.
[[maybe_unused]] qint64 mapped_bytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    return statm.readAll().split(' ').value(0).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Shows `size` as the logo: the peak must grow by far less than the picture at the logo's
// width, at the full height or with the full width's weights, would cost.
void thin_picture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(qRgb(200, 60, 20));
    const long before = peak_resident_kib();
    window_fixture f({.logo = picture, .show = false});
    QVERIFY(f.ready);
    QVERIFY(f.window.logo_label);
    const long grown_mib = (peak_resident_kib() - before) / 1024;
    qInfo("peak resident memory grew by %ld MiB", grown_mib);
    QVERIFY2(grown_mib < 64, qPrintable(QString::number(grown_mib)));
}

class logo_memory_test : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // 4 MB decoded either way. Widened to 350 columns before being shortened, the tall picture
    // would take 1.4 GB; with each of its weights held once for each channel, the wide one 96 MB.
    void a_tall_thin_picture_costs_memory_for_its_own_pixels() { thin_picture(QSize(1, 999999)); }
    void a_wide_thin_picture_costs_memory_for_its_own_pixels() { thin_picture(QSize(999999, 1)); }

    void a_picture_too_wide_to_filter_gives_a_null_image_not_an_abort() {
        // 30,000,000 x 1 pixels: 114 MiB decoded, under the reader's limit. Shrunk to 350
        // columns, each column's weights span 514,286 source pixels, 690 MiB for the row at the
        // least, which the address space left here cannot hold. Not aborting is what counts: a
        // resampler that fits there may give the logo, as long as it is right.
        const QRgb colour = qRgb(90, 90, 200);
        QImage picture(30'000'000, 1, QImage::Format_RGB32);
        QVERIFY(!picture.isNull());
        picture.fill(colour);
        rlimit previous{};
        QCOMPARE(getrlimit(RLIMIT_AS, &previous), 0);
#if NIVRA_ADDRESS_SANITIZER
        // Its shadow memory takes terabytes of address space, and its operator new aborts where
        // an allocation fails, allocator_may_return_null or not: the resampler runs unlimited.
        nivra::test::note_weaker(metaObject()->className(),
                                 "run without an address-space limit under AddressSanitizer");
#else
        const qint64 mapped = mapped_bytes();
        QVERIFY(mapped > 0);
        const rlimit tight{rlim_t(mapped + 256 * 1024 * 1024), previous.rlim_max};
        QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
        rlimit applied{};
        getrlimit(RLIMIT_AS, &applied);
        if (applied.rlim_cur != tight.rlim_cur) {
            setrlimit(RLIMIT_AS, &previous);
            NIVRA_SKIP(
                "the address-space limit is not applied here (a user-mode emulator keeps it)");
        }
#endif
        const QImage logo = nivra::resample_lanczos(std::move(picture), QSize(350, 300));
        setrlimit(RLIMIT_AS, &previous);
        if (!logo.isNull()) {
            QCOMPARE(logo.size(), QSize(350, 300));
            for (const QPoint at : {QPoint(0, 0), QPoint(175, 150), QPoint(349, 299)}) {
                const QRgb shown = logo.pixel(at);
                QVERIFY2(std::abs(qRed(shown) - qRed(colour)) <= 1 &&
                             std::abs(qGreen(shown) - qGreen(colour)) <= 1 &&
                             std::abs(qBlue(shown) - qBlue(colour)) <= 1,
                         qPrintable(QString::number(shown, 16)));
            }
        }
    }

    void a_large_picture_is_held_once() {
#if NIVRA_ADDRESS_SANITIZER
        // AddressSanitizer keeps freed memory back, and its shadow grows with what is allocated:
        // the resident figure is no longer the program's.
        NIVRA_SKIP("peak memory is not the program's own under AddressSanitizer");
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

NIVRA_QTEST_MAIN(logo_memory_test)
#include "logo_memory_test.moc"
