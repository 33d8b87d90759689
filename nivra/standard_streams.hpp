// SPDX-License-Identifier: GPL-3.0-or-later
// Standard streams that cannot hang or kill the program, whatever it was started with.
#pragma once

namespace nivra {

// Call first, before the toolkit opens anything. On POSIX systems a closed descriptor 0, 1 or 2
// is reopened on the null device, so that no file the program opens later (the X connection, the
// logo) takes its number and receives what is written to the stream; and a write to a pipe whose
// reader has gone fails instead of raising SIGPIPE. Elsewhere there is nothing to do.
void make_standard_streams_safe();

} // namespace nivra
