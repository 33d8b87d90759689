// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/report.hpp"

#include "decoder/telemetry.hpp"

#include <array>
#include <charconv>

namespace nivra {
namespace {

// Turns the two typed words into the text to show. build_report decodes each word on its own, then
// the block functions append labelled lines to one string, with format_value writing the numbers.
// A word that does not decode is left out without a notice, unless both fail: then the error line
// is the whole result.
constexpr std::string_view error_line = "Error: Please enter valid HEX values for S1 or S2.";

void append_line(std::string& out, std::string_view label, double value, std::string_view unit) {
    out += label;
    out += format_value(value);
    out += unit;
    out += '\n';
}

void append_s1_block(std::string& out, const s1_telemetry& s1) {
    out += "--- Decoding S1 ---\n";
    append_line(out, "RSSI: ", s1.rssi, " dBm");
    append_line(out, "BAT-T (Baterry Temperature): ", s1.bat_t, " \u00B0C");
    append_line(out, "BAT-V (Baterry Voltage): ", s1.bat_v, " V");
    append_line(out, "BAT-I (Baterry Current): ", s1.bat_i, " mA");
}

void append_s2_block(std::string& out, const s2_telemetry& s2) {
    out += "--- Decoding S2 ---\n";
    append_line(out, "LOAD-I (Load Current): ", s2.load_i, " mA");
    append_line(out, "SC-Z (Solar Cell Output Current): ", s2.sc_z, " mA");
    append_line(out, "SC-Y (Solar Cell Output Current): ", s2.sc_y, " mA");
    append_line(out, "SC-X (Solar Cell Output Current): ", s2.sc_x, " mA");
}

} // namespace

std::string format_value(double value) {
    // Shortest round-trip digits in fixed notation; 330 characters hold any finite double.
    std::array<char, 330> text{};
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    std::string shown(text.data(), written.ptr);
    // A decimal point, or the letters of inf and nan, falls outside this set, so only whole
    // numbers are extended: 12.5 stays as it is.
    if (shown.find_first_not_of("-0123456789") == std::string::npos) {
        shown += ".0"; // whole numbers keep one decimal: -2500.0, 0.0
    }
    return shown;
}

std::string build_report(std::string_view s1_text, std::string_view s2_text) {
    const auto s1 = decode_s1(s1_text);
    const auto s2 = decode_s2(s2_text);
    if (!s1 && !s2) {
        return std::string(error_line);
    }
    std::string report;
    // Only a capacity hint that spares regrowth while lines are appended; a longer report would
    // still come out whole.
    report.reserve(400);
    if (s1) {
        append_s1_block(report, *s1);
    }
    if (s2) {
        // The separator depends on S1 being present, so a report of S2 alone starts directly with
        // its heading.
        if (s1) {
            report += '\n';
        }
        append_s2_block(report, *s2);
    }
    return report;
}

} // namespace nivra
