#include "ui/resample.hpp"

#include <algorithm>
#include <memory>
#include <pixman.h>

namespace nivra {
namespace {

struct pixman_image_deleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using pixman_image = std::unique_ptr<pixman_image_t, pixman_image_deleter>;

// QImage's premultiplied ARGB32 is pixman's a8r8g8b8: one native-endian 32-bit word a pixel.
pixman_image wrap(QImage& image) {
    return pixman_image(pixman_image_create_bits(PIXMAN_a8r8g8b8, image.width(), image.height(),
                                                 reinterpret_cast<uint32_t*>(image.bits()),
                                                 static_cast<int>(image.bytesPerLine())));
}

// Lanczos-3 on one axis: when enlarging it reconstructs between source pixels; when shrinking
// it is stretched by the scale so that it also low-passes, as a resampling filter must. An axis
// that keeps its size is left alone: the kernel is zero at every other whole-pixel offset.
struct axis_kernels {
    pixman_kernel_t reconstruct;
    pixman_kernel_t sample;
};

axis_kernels lanczos_for(int source, int target) {
    if (source == target) {
        return {PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_IMPULSE}; // one tap of weight 1
    }
    if (source < target) {
        return {PIXMAN_KERNEL_LANCZOS3, PIXMAN_KERNEL_IMPULSE};
    }
    return {PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_LANCZOS3};
}

// Lanczos overshoots beside a hard edge, and pixman clamps each channel on its own, so a colour
// can come out above its alpha: no valid premultiplied pixel, and specks where it is drawn.
void clamp_to_alpha(QImage& image) {
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(line[x]);
            line[x] = qRgba(std::min(qRed(line[x]), alpha), std::min(qGreen(line[x]), alpha),
                            std::min(qBlue(line[x]), alpha), alpha);
        }
    }
}

// One pass of pixman's separable-convolution filter. pixman applies the filter as a full 2-D
// sum of width x height taps a pixel, so each pass changes one axis only and costs 6 taps, not 36.
QImage resample_pass(const QImage& image, QSize size) {
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || target.isNull()) {
        return {};
    }
    const pixman_image from = wrap(source);
    const pixman_image to = wrap(target);
    if (!from || !to) {
        return {};
    }

    const double scale_x = double(source.width()) / size.width();
    const double scale_y = double(source.height()) / size.height();
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(scale_x),
                                pixman_double_to_fixed(scale_y));
    const auto [reconstruct_x, sample_x] = lanczos_for(source.width(), size.width());
    const auto [reconstruct_y, sample_y] = lanczos_for(source.height(), size.height());
    int n_values = 0;
    const std::unique_ptr<pixman_fixed_t, decltype(&free)> filter(
        pixman_filter_create_separable_convolution(&n_values, pixman_double_to_fixed(scale_x),
                                                   pixman_double_to_fixed(scale_y), reconstruct_x,
                                                   reconstruct_y, sample_x, sample_y, 5, 5),
        &free);
    if (!filter || !pixman_image_set_transform(from.get(), &transform) ||
        !pixman_image_set_filter(from.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION, filter.get(),
                                 n_values)) {
        return {};
    }
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD); // edges extend, no dark border
    pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0,
                             size.width(), size.height());
    clamp_to_alpha(target);
    return target;
}

} // namespace

QImage resample_lanczos(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    if (image.size() == size) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    // One axis at a time; the one whose pass leaves the smaller picture goes first, so that a
    // tall thin picture is not first widened to its full height.
    const QSize across_first(size.width(), image.height());
    const QSize down_first(image.width(), size.height());
    const auto area = [](QSize s) { return qint64(s.width()) * s.height(); };
    const QImage between =
        resample_pass(image, area(across_first) <= area(down_first) ? across_first : down_first);
    return between.isNull() ? QImage() : resample_pass(between, size);
}

} // namespace nivra
