// The logo at the top of the window, and where the program finds its data files.
#pragma once

#include <QtGlobal>
#include <filesystem>

class QLabel;

namespace nivra {

// The data directory of the installed tree (<prefix>/share/nivra beside <prefix>/bin, or
// share/nivra beside the program on Windows), or the current working directory when the program
// does not run from an installed tree; joined with `relative_path`, in native separators. Paths
// are the file system's own: on POSIX systems, bytes in any encoding.
std::filesystem::path resource_path(const std::filesystem::path& relative_path);

// The label that shows oi.png at 350 x 300, its picture resampled for a screen of that many
// device pixels per pixel; or, when the picture cannot be shown, nothing, after one line
// "Error loading image: ..." on standard output.
QLabel* load_logo(qreal device_pixel_ratio);

} // namespace nivra
