// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's start, watched: Qt opens the display while QApplication is made, and where it
// opens none, its platform plugin reports a fatal message and aborts (a core dump, and advice to
// reinstall, which cannot help).
#pragma once

namespace nivra {

// Call just before QApplication is made. Until release_start_up_messages(), Qt's messages and
// what libraries such as Xlib write on standard error themselves are held back. Should Qt report
// that no platform could be opened, the program says so in one line on standard error (quoting
// the server's reason, where one was written) and exits with status 1.
void hold_start_up_messages();

// Call once QApplication is made: what was held back goes out as it would have.
void release_start_up_messages();

} // namespace nivra
