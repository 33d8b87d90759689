// Lanczos-3 resampling of a picture to an exact pixel size, with pixman.
#pragma once

#include <QImage>
#include <QSize>

namespace nivra {

// Resamples to exactly `size`, in both directions, whatever the aspect ratio, into premultiplied
// ARGB32 whose every pixel is valid. Returns a null image when the conversion fails.
QImage resample_lanczos(const QImage& image, QSize size);

} // namespace nivra
