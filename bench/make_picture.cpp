// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a photo-like PNG for the large-picture benchmarks: smooth shading, as a scene has, under
// per-pixel noise, as a camera adds, so that it compresses about as poorly as a photo does.
// Usage: make_picture WIDTH HEIGHT FILE
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[]) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT FILE\n", argv[0]);
        return 2;
    }
    QImage picture(std::atoi(argv[1]), std::atoi(argv[2]), QImage::Format_RGB32);
    if (picture.isNull()) {
        std::fprintf(stderr, "make_picture: no such size\n");
        return 2;
    }
    QRandomGenerator noise(5700);
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            const double shade = std::sin(x / 310.0) * std::cos(y / 470.0);
            const auto channel = [&](double base, double depth) {
                return std::clamp(int(base + depth * shade) + int(noise.bounded(17)) - 8, 0, 255);
            };
            line[x] = qRgb(channel(120, 90), channel(110, 70), channel(90, 60));
        }
    }
    return picture.save(QString::fromLocal8Bit(argv[3]), "PNG") ? 0 : 1;
}
