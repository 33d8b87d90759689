// SPDX-License-Identifier: GPL-3.0-or-later
// The resampler alone, at the sizes the logo meets: the shipped 350 x 300 picture onto scaled
// screens, and a camera-size one shrunk to the logo.
#include "ui/resample.hpp"

#include <QImage>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

QImage noise_picture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    QRandomGenerator random(350300);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = random.generate() | 0xff000000u;
        }
    }
    return picture;
}

void resample(benchmark::State& state, QSize from, QSize to) {
    const QImage picture = noise_picture(from);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nivra::resample_lanczos(picture, to));
    }
}

BENCHMARK_CAPTURE(resample, logo_at_ratio_2, QSize(350, 300), QSize(700, 600))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resample, logo_at_ratio_1_5, QSize(350, 300), QSize(525, 450))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resample, camera_picture_to_logo, QSize(5700, 5700), QSize(350, 300))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resample, wide_thin_to_logo, QSize(999999, 1), QSize(350, 300))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(resample, tall_thin_to_logo, QSize(1, 999999), QSize(350, 300))
    ->Unit(benchmark::kMillisecond);

} // namespace
