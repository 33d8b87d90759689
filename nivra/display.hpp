// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the window has a display to open on, asked before the toolkit is: without one, Qt's
// platform plugin aborts the program (leaving a core dump where the system keeps them) with
// advice to reinstall, which cannot help.
#pragma once

#include <string>

namespace nivra {

// Where the toolkit is told no platform (QT_QPA_PLATFORM) on a system of X servers and Wayland
// compositors: the line to say on standard error when neither the compositor that
// WAYLAND_DISPLAY names nor the X server that DISPLAY names accepts a connection. Empty when one
// does, when a platform is named, and on other systems.
std::string missing_display_message();

} // namespace nivra
