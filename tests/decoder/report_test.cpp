// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/report.hpp"
#include "decoder/telemetry.hpp"
#include "tests/report_texts.hpp"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using nivra::build_report;
using nivra::format_value;

using nivra::expected::error_line;
using nivra::expected::s1_block;
using nivra::expected::s2_block;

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
        // All-zero words: one decimal shown, even for RSSI's two.
        {"", "00000000",
         "--- Decoding S2 ---\n"
         "LOAD-I (Load Current): 0.0 mA\n"
         "SC-Z (Solar Cell Output Current): 0.0 mA\n"
         "SC-Y (Solar Cell Output Current): 0.0 mA\n"
         "SC-X (Solar Cell Output Current): 0.0 mA\n"},
        {"00000000", "",
         "--- Decoding S1 ---\n"
         "RSSI: -127.4 dBm\n"
         "BAT-T (Baterry Temperature): -28.1 \u00B0C\n"
         "BAT-V (Baterry Voltage): 0.0 V\n"
         "BAT-I (Baterry Current): -2500.0 mA\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(build_report(c.s1, c.s2), c.report) << "S1 '" << c.s1 << "' S2 '" << c.s2 << "'";
    }
}

// Random texts, most of them close to a word: a block exactly for each text that normalize_word
// accepts, and then the very report of the normalized words.
TEST(BuildReport, RandomTextsAgreeWithTheNormalizedWords) {
    // White space around 7 to 9 characters, mostly hex digits of either case, now and then a
    // character that is not one.
    const std::string spaces[] = {"", " ", "\t", "\n", "\u00A0", "\u3000"};
    // The digits include both ends of 0-9, a-f and A-F, where a range check that is off by one
    // would show.
    const std::string digits = "0189aAfF";
    // The white space among these is allowed around a word but not within it, and "\xC2" is the
    // first byte of U+00A0 without its second.
    const std::string others[] = {"g", "G", "x", " ", "\u200B", "\xC2", "\u00A0"};
    // The fixed seed repeats the same texts on every run with the same standard library; the
    // distribution's algorithm may differ between libraries.
    std::mt19937 random(7);
    // Gives an index from 0 to n - 1; n must not be 0, or n - 1 would wrap round.
    const auto pick = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const auto text = [&] {
        std::string t = spaces[pick(std::size(spaces))];
        for (std::size_t n = 7 + pick(3); n > 0; --n) {
            t += pick(20) == 0 ? others[pick(std::size(others))]
                               : std::string(1, digits[pick(digits.size())]);
        }
        return t + spaces[pick(std::size(spaces))];
    };
    // Counts valid words, to show that the loop did not merely compare error lines. About a third
    // of the 40000 texts have eight characters, and 0.95^8, or 66%, of those are all hex digits,
    // so some 8800 are expected, well above the 2000 asked for.
    int blocks = 0;
    for (int i = 0; i < 20000; ++i) {
        const std::string s1 = text();
        const std::string s2 = text();
        const std::string report = build_report(s1, s2);
        const auto word1 = nivra::normalize_word(s1);
        const auto word2 = nivra::normalize_word(s2);
        SCOPED_TRACE("S1 '" + s1 + "' S2 '" + s2 + "'");
        ASSERT_EQ(report.starts_with("--- Decoding S1 ---\n"), word1.has_value());
        // Searched for anywhere, unlike the S1 heading, because the S2 block follows the S1 block
        // when both are there.
        ASSERT_EQ(report.find("--- Decoding S2 ---\n") != std::string::npos, word2.has_value());
        if (!word1 && !word2) {
            ASSERT_EQ(report, error_line);
            continue;
        }
        blocks += word1.has_value() + word2.has_value();
        // A rejected text is replaced by an empty one, which is rejected too, so both reports must
        // hold the same blocks.
        ASSERT_EQ(report, build_report(word1.value_or(""), word2.value_or("")));
    }
    EXPECT_GT(blocks, 2000); // valid words are common enough to mean something
    // Built with an explicit length, so the NUL bytes are part of the second text.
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
