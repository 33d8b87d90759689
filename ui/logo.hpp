// SPDX-License-Identifier: GPL-3.0-or-later
// The logo at the top of the window.
#pragma once

#include <QtGlobal>

class QLabel;

namespace nivra {

// The label that shows oi.png at 350 x 300, its picture resampled for a screen of that many
// device pixels per pixel; or, when the picture cannot be shown, nothing, after one line
// "Error loading image: ..." on standard output.
QLabel* load_logo(qreal device_pixel_ratio);

} // namespace nivra
