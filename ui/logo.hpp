// The logo at the top of the window, and where the program finds its data files.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace nivra {

struct main_window;

// The data directory of the installed tree (<prefix>/share/nivra beside <prefix>/bin), or the
// current working directory when the program does not run from an installed tree; joined with
// `relative_path`, in native separators.
QString resource_path(const QString& relative_path);

// Lanczos-3 resampling to exactly `size`, in both directions, whatever the aspect ratio.
// Returns a null image when the conversion fails.
QImage resample_lanczos(const QImage& image, QSize size);

// Shows oi.png at the top of the window, 350 x 300; on failure writes one line
// "Error loading image: ..." to standard output and leaves logo_label null.
void load_logo(main_window& window);

} // namespace nivra
