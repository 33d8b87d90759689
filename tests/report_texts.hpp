// SPDX-License-Identifier: GPL-3.0-or-later
// The report texts that the decoder's and the window's tests both expect: S1 8A4C9B80 and
// S2 1A2B3C4D, each block as it is shown, and the error line.
#pragma once

#include <string>

namespace nivra::expected {

inline const std::string s1_block = "--- Decoding S1 ---\n"
                                    "RSSI: -70.96 dBm\n"
                                    "BAT-T (Baterry Temperature): 34.8 \u00B0C\n"
                                    "BAT-V (Baterry Voltage): 3.9 V\n"
                                    "BAT-I (Baterry Current): 0.0 mA\n";
inline const std::string s2_block = "--- Decoding S2 ---\n"
                                    "LOAD-I (Load Current): 253.9 mA\n"
                                    "SC-Z (Solar Cell Output Current): 168.0 mA\n"
                                    "SC-Y (Solar Cell Output Current): 234.4 mA\n"
                                    "SC-X (Solar Cell Output Current): 300.8 mA\n";
inline const std::string error_line = "Error: Please enter valid HEX values for S1 or S2.";

} // namespace nivra::expected
