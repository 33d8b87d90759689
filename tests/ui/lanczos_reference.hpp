// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the resampling and logo tests: a textbook Lanczos-3 resampler to compare with, and
// pictures that tell filters apart.
#pragma once

#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

// A plain Lanczos-3 resampler on grey values, written from the textbook definition: each target
// pixel centre maps into the source, the kernel widens by the scale when shrinking, and the
// weights are normalised; edge pixels repeat. The kernel is the product of two normalised sincs,
// the second one three times as wide, as the definition reads; the tests pin its values.
inline double sinc(double x) {
    return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

inline double lanczos3(double x) {
    return std::abs(x) < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
}

// Where pixel (x, y) of a picture `width` pixels wide lies in its row-by-row values.
inline std::size_t at(int x, int y, int width) {
    return std::size_t(y) * std::size_t(width) + std::size_t(x);
}

inline std::vector<double> resample_axis(const std::vector<double>& in, int in_w, int in_h,
                                         int out_w) {
    const double scale = double(in_w) / out_w;
    const double widen = std::max(1.0, scale);
    std::vector<double> out(at(0, in_h, out_w));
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
                sum +=
                    weights[std::size_t(i - first)] * in[at(std::clamp(i, 0, in_w - 1), y, in_w)];
            }
            out[at(x, y, out_w)] = sum / total;
        }
    }
    return out;
}

inline std::vector<double> transpose(const std::vector<double>& in, int w, int h) {
    std::vector<double> out(in.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out[at(y, x, h)] = in[at(x, y, w)];
        }
    }
    return out;
}

inline std::vector<double> reference_lanczos(const QImage& grey, QSize size) {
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

inline double mean_difference(const QImage& image, const std::vector<double>& reference) {
    double total = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            total += std::abs(qGray(image.pixel(x, y)) - reference[at(x, y, image.width())]);
        }
    }
    return total / (image.width() * image.height());
}

// Fine detail that a filter has to get right: noise mixed with stripes a few pixels wide.
inline QImage high_frequency_picture(QSize size) {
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
inline QImage edge_picture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int x = 0; x < size.width(); ++x) {
        const int grey = x < size.width() / 2 ? 100 : 160;
        for (int y = 0; y < size.height(); ++y) {
            picture.setPixel(x, y, qRgb(grey, grey, grey));
        }
    }
    return picture;
}

inline std::pair<int, int> grey_range(const QImage& image) {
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
