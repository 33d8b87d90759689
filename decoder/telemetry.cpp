// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/telemetry.hpp"

#include "decoder/rounding.hpp"

#include <array>
#include <cfloat>
#include <cstdint>

// The beacon's curves are defined operation by operation in double precision; wider
// intermediates (x87) would change shown values. Fused multiply-adds are turned off by the build.
#if !defined(FLT_EVAL_METHOD) || FLT_EVAL_METHOD != 0
#error "the decoder needs double arithmetic without excess precision (FLT_EVAL_METHOD == 0)"
#endif

namespace nivra {
namespace {

int hex_value(char digit) {
    return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}

// The four 8-bit fields of a word, first pair first; nothing for an invalid text.
std::optional<std::array<int, 4>> read_fields(std::string_view text) {
    const auto word = normalize_word(text);
    if (!word) {
        return std::nullopt;
    }
    std::array<int, 4> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = hex_value((*word)[2 * i]) * 16 + hex_value((*word)[2 * i + 1]);
    }
    return fields;
}

double rssi_dbm(int n) {
    const double t = 0.409 * n;
    return round_decimals(t - 127.4, 2);
}

double battery_temperature_c(int n) {
    // Not Horner's form: the terms are formed separately and summed left to right.
    const std::int64_t cube = std::int64_t{n} * n * n;
    const std::int64_t square = std::int64_t{n} * n;
    const double a = 3e-05 * static_cast<double>(cube);
    const double b = 0.011 * static_cast<double>(square);
    return round_decimals(((a - b) + 1.49 * n) - 28.1, 1);
}

double battery_voltage_v(int n) {
    return round_decimals(0.0253 * n, 1);
}

double battery_current_ma(int n) {
    return round_decimals((n - 128) / 0.0512, 1);
}

double load_current_ma(int n) {
    return round_decimals(n / 0.1024, 1);
}

double solar_cell_current_ma(int n) {
    return round_decimals(n / 0.256, 1);
}

} // namespace

std::optional<s1_telemetry> decode_s1(std::string_view text) {
    const auto fields = read_fields(text);
    if (!fields) {
        return std::nullopt;
    }
    const auto [rssi_dec, bat_t_dec, bat_v_dec, bat_i_dec] = *fields;
    return s1_telemetry{
        rssi_dbm(rssi_dec),
        battery_temperature_c(bat_t_dec),
        battery_voltage_v(bat_v_dec),
        battery_current_ma(bat_i_dec),
    };
}

std::optional<s2_telemetry> decode_s2(std::string_view text) {
    const auto fields = read_fields(text);
    if (!fields) {
        return std::nullopt;
    }
    const auto [load_i_dec, sc_z_dec, sc_y_dec, sc_x_dec] = *fields;
    return s2_telemetry{
        load_current_ma(load_i_dec),
        solar_cell_current_ma(sc_z_dec),
        solar_cell_current_ma(sc_y_dec),
        solar_cell_current_ma(sc_x_dec),
    };
}

} // namespace nivra
