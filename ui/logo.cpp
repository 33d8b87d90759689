#include "ui/logo.hpp"

#include "ui/main_window.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <pixman.h>

namespace nivra {
namespace {

constexpr QSize logo_size(350, 300);

void report_logo_failure(const QString& path, const QString& reason) {
    const QByteArray line =
        QStringLiteral("Error loading image: %1: %2\n").arg(path, reason).toUtf8();
    std::fputs(line.constData(), stdout);
    std::fflush(stdout); // the line must be there while the window is open, even on a pipe
}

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
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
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

QString resource_path(const QString& relative_path) {
    const QDir installed(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/" NIVRA_DATA_DIR_FROM_BIN));
    const QString directory = installed.exists() ? installed.absolutePath() : QDir::currentPath();
    return QDir::toNativeSeparators(QDir(directory).filePath(relative_path));
}

QImage resample_lanczos(const QImage& image, QSize size) {
    if (image.isNull() || size.isEmpty()) {
        return {};
    }
    if (image.size() == size) {
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const QImage across = resample_pass(image, QSize(size.width(), image.height()));
    return across.isNull() ? QImage() : resample_pass(across, size);
}

void load_logo(main_window& window) {
    const QString path = resource_path(QStringLiteral("oi.png"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report_logo_failure(path, file.errorString());
        return;
    }
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        report_logo_failure(path, reader.errorString());
        return;
    }
    // Resampled once, straight to the screen's pixels: on a scaled screen the toolkit would
    // otherwise enlarge the 350 x 300 picture again, and soften it.
    const qreal ratio = window.root.devicePixelRatioF();
    const QSize pixels(qRound(logo_size.width() * ratio), qRound(logo_size.height() * ratio));
    QImage logo = resample_lanczos(picture, pixels);
    if (logo.isNull()) {
        report_logo_failure(path, QStringLiteral("the picture could not be resampled"));
        return;
    }
    logo.setDevicePixelRatio(ratio);

    window.logo_label = new QLabel;
    window.logo_label->setObjectName(QStringLiteral("logo_label"));
    window.logo_label->setAccessibleName(QStringLiteral("NIVRA-1 logo"));
    window.logo_label->setPixmap(QPixmap::fromImage(logo));
    window.logo_label->setFixedSize(logo_size);
    window.column->addSpacing(10);
    window.column->addWidget(window.logo_label, 0, Qt::AlignHCenter);
    window.column->addSpacing(10);
}

} // namespace nivra
