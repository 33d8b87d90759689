// SPDX-License-Identifier: GPL-3.0-or-later
// A typed telemetry word, normalized and validated.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nivra {

// Trims Unicode white space from both ends of a UTF-8 text and upper-cases a-f.
// Returns the eight hexadecimal digits, or nothing when the text is not exactly that.
std::optional<std::string> normalize_word(std::string_view text);

} // namespace nivra
