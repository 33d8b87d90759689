// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's start, watched: Qt opens the display while QApplication is made, and where no
// platform plugin starts, it reports a fatal message and aborts (a core dump, and advice to
// reinstall, which cannot help).
#pragma once

namespace nivra {

// Call before QApplication is made. Every message of Qt's goes on to Qt's own handler at once,
// as Qt would write it, so that QT_DEBUG_PLUGINS, QT_LOGGING_RULES and QT_FATAL_WARNINGS work as
// Qt documents them. Only Qt's fatal report that no platform plugin could be started is
// replaced, by one line on standard error after Qt's own reasons, and status 1: the line says
// there is no display where neither DISPLAY nor WAYLAND_DISPLAY is set, and otherwise names the
// settings that are (QT_QPA_PLATFORM among them) and points to Qt's reasons above it. On
// Windows, which has no display to name, it names QT_QPA_PLATFORM alone, where set.
void watch_start_up();

// Call once QApplication is made: Qt's own handler takes the messages again, as the fatal report
// comes only while Qt starts its platform.
void end_start_up_watch();

} // namespace nivra
