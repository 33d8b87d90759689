// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/rounding.hpp"

#include <array>
#include <charconv>

namespace nivra {

double round_decimals(double v, int decimals) {
    // to_chars with a precision rounds the exact binary value correctly (ties to even), which
    // scaling by a power of ten in floating point does not; from_chars then gives the nearest
    // double. 350 characters hold any finite double in fixed notation with 17 decimals.
    std::array<char, 350> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), v,
                                       std::chars_format::fixed, decimals);
    double rounded = 0.0;
    std::from_chars(text.data(), written.ptr, rounded);
    return rounded == 0.0 ? 0.0 : rounded; // -0.04 rounds to "-0.0", shown as plain 0.0
}

} // namespace nivra
