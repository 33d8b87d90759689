#include "decoder/report.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using nivra::build_report;
using nivra::format_value;

const std::string s1_block = "--- Decoding S1 ---\n"
                             "RSSI: -70.96 dBm\n"
                             "BAT-T (Baterry Temperature): 34.8 \u00B0C\n"
                             "BAT-V (Baterry Voltage): 3.9 V\n"
                             "BAT-I (Baterry Current): 0.0 mA\n";
const std::string s2_block = "--- Decoding S2 ---\n"
                             "LOAD-I (Load Current): 253.9 mA\n"
                             "SC-Z (Solar Cell Output Current): 168.0 mA\n"
                             "SC-Y (Solar Cell Output Current): 234.4 mA\n"
                             "SC-X (Solar Cell Output Current): 300.8 mA\n";
const std::string error_line = "Error: Please enter valid HEX values for S1 or S2.";

TEST(BuildReport, BlocksForTheValidWordsOrTheErrorLine) {
    const struct {
        const char* s1;
        const char* s2;
        std::string report;
    } cases[] = {
        {"8A4C9B80", "1A2B3C4D", s1_block + "\n" + s2_block},
        {"", "1A2B3C4D", s2_block},
        {"8A4C9B8", "1a2b3c4d", s2_block},
        {"8A4C9B80", "0x1A2B3C", s1_block},
        {"8a4c9b80", "", s1_block},
        {"", "", error_line},
        {"8A4C9B8G", "0x1A2B3C", error_line},
        {"S1 8A4C9B80", "S2 1A2B3C4D", error_line},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build_report(c.s1, c.s2), c.report) << "S1 '" << c.s1 << "' S2 '" << c.s2 << "'";
    }
}

TEST(BuildReport, ZeroWordsShowOneDecimal) {
    EXPECT_EQ(build_report("", "00000000"), "--- Decoding S2 ---\n"
                                            "LOAD-I (Load Current): 0.0 mA\n"
                                            "SC-Z (Solar Cell Output Current): 0.0 mA\n"
                                            "SC-Y (Solar Cell Output Current): 0.0 mA\n"
                                            "SC-X (Solar Cell Output Current): 0.0 mA\n");
    EXPECT_EQ(build_report("00000000", ""), "--- Decoding S1 ---\n"
                                            "RSSI: -127.4 dBm\n"
                                            "BAT-T (Baterry Temperature): -28.1 \u00B0C\n"
                                            "BAT-V (Baterry Voltage): 0.0 V\n"
                                            "BAT-I (Baterry Current): -2500.0 mA\n");
}

TEST(BuildReport, AnyBytesGiveAReportOrTheErrorLine) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 12);
    for (int i = 0; i < 5000; ++i) {
        std::string s1(static_cast<std::size_t>(length(random)), '\0');
        for (auto& c : s1) {
            c = static_cast<char>(byte(random));
        }
        const std::string report = build_report(s1, "");
        EXPECT_TRUE(report == error_line || report.starts_with("--- Decoding S1 ---\n"));
    }
    EXPECT_EQ(build_report(std::string(1 << 20, 'F'), std::string(1 << 20, '\0')), error_line);
}

TEST(FormatValue, ShortestFixedNotationWithAtLeastOneDecimal) {
    const struct {
        double value;
        const char* shown;
    } cases[] = {
        {-127.4, "-127.4"},   {0.0, "0.0"},
        {-2500.0, "-2500.0"}, {2480.5, "2480.5"},
        {-70.96, "-70.96"},   {156.2, "156.2"},
        {0.1, "0.1"},         {1e21, "1000000000000000000000.0"},
        {0.0001, "0.0001"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(format_value(c.value), c.shown);
    }
}

} // namespace
