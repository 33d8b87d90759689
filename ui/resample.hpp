// SPDX-License-Identifier: GPL-3.0-or-later
// Lanczos-3 resampling of a picture to an exact pixel size.
#pragma once

#include <QImage>
#include <QSize>

namespace nivra {

// Resamples to exactly `size`, in both directions, whatever the aspect ratio, into premultiplied
// ARGB32 whose every pixel is valid. An opaque or premultiplied picture is read where it lies and
// one with straight alpha is premultiplied in place when the caller hands it over, so a large
// picture is never held twice. Returns a null image when the result cannot be allocated.
QImage resample_lanczos(QImage image, QSize size);

} // namespace nivra
