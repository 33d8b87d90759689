// The logo at the top of the window, and where the program finds its data files.
#pragma once

#include <filesystem>

namespace nivra {

struct main_window;

// The data directory of the installed tree (<prefix>/share/nivra beside <prefix>/bin, or
// share/nivra beside the program on Windows), or the current working directory when the program
// does not run from an installed tree; joined with `relative_path`, in native separators. Paths
// are the file system's own: on POSIX systems, bytes in any encoding.
std::filesystem::path resource_path(const std::filesystem::path& relative_path);

// Shows oi.png at the top of the window, 350 x 300; on failure writes one line
// "Error loading image: ..." to standard output and leaves logo_label null.
void load_logo(main_window& window);

} // namespace nivra
