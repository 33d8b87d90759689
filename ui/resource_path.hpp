// SPDX-License-Identifier: GPL-3.0-or-later
// Where the program finds its data files.
#pragma once

#include <filesystem>

namespace nivra {

// The data directory of the installed tree (<prefix>/share/nivra beside <prefix>/bin, or
// share/nivra beside the program on Windows), or the current working directory when the program
// does not run from an installed tree; joined with `relative_path`, in native separators. Paths
// are the file system's own: on POSIX systems, bytes in any encoding.
std::filesystem::path resource_path(const std::filesystem::path& relative_path);

} // namespace nivra
