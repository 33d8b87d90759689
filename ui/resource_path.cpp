// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/resource_path.hpp"

#include "ui/build_config.hpp"

#include <QCoreApplication>
#include <system_error>

namespace nivra {
namespace {

// Looks for data files relative to the running program first, so the directory the user starts it
// from matters only when no installed data directory is found there.
std::filesystem::path program_directory() {
#ifdef __linux__
    std::error_code error; // the kernel's own record of the program: bytes, not decoded text
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        return program.parent_path();
    }
#endif
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdWString());
}

} // namespace

std::filesystem::path resource_path(const std::filesystem::path& relative_path) {
    std::error_code error;
    const auto installed =
        (program_directory() / build_config::data_dir_from_program).lexically_normal();
    // With an error code, is_directory answers false instead of throwing, so a missing or
    // unreadable directory also falls back to the working directory. If that fails too,
    // current_path gives an empty path and relative_path comes back still relative.
    const auto directory = std::filesystem::is_directory(installed, error)
                               ? installed
                               : std::filesystem::current_path(error);
    return (directory / relative_path).make_preferred();
}

} // namespace nivra
