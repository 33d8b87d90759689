// SPDX-License-Identifier: GPL-3.0-or-later
// Validation of the typed S1/S2 words and their conversion to engineering values.
#pragma once

#include "decoder/normalize.hpp" // decoding starts with normalize_word

#include <optional>
#include <string_view>

namespace nivra {

// Each member already holds its value rounded to the number of decimals the beacon defines.
struct s1_telemetry {
    double rssi;  // dBm, 2 decimals
    double bat_t; // degrees Celsius, 1 decimal
    double bat_v; // V, 1 decimal
    double bat_i; // mA, signed, 1 decimal
};

struct s2_telemetry {
    double load_i; // mA, 1 decimal
    double sc_z;   // mA, 1 decimal
    double sc_y;   // mA, 1 decimal
    double sc_x;   // mA, 1 decimal
};

std::optional<s1_telemetry> decode_s1(std::string_view text);
std::optional<s2_telemetry> decode_s2(std::string_view text);

} // namespace nivra
