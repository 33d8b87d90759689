// SPDX-License-Identifier: GPL-3.0-or-later
// The text the output area shows for the two typed words.
#pragma once

#include <string>
#include <string_view>

namespace nivra {

// A block for each valid word (S1 first), separated by an empty line, or the error line when
// neither word is valid. UTF-8; never fails.
std::string build_report(std::string_view s1_text, std::string_view s2_text);

// Shortest decimal that reads back as the same double, fixed notation, at least one decimal.
std::string format_value(double value);

} // namespace nivra
