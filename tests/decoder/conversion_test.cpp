// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/report.hpp"
#include "decoder/telemetry.hpp"

#include <cmath>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

using nivra::decode_s1;
using nivra::decode_s2;
using nivra::format_value;

// A word with `byte` in field `field` (0 = digits 1-2) and 0x5A elsewhere.
std::string word_with_field(int field, int byte) {
    // The filler 5A is not zero and differs from the bytes under test, so a decoder that reads the
    // wrong pair of digits gives a visibly wrong value. Field 1 with byte 0x32 gives "5A325A5A".
    std::string word = "5A5A5A5A";
    // Room for two digits and the terminating NUL, so `byte` must lie in 0 to 0xFF. The padding in
    // %02X matters: 0x08 written as "8" would leave a word of seven digits, which does not decode.
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    word.replace(static_cast<std::size_t>(2 * field), 2, digits);
    return word;
}

// One row drives every check on a quantity. `field` counts digit pairs within the quantity's own
// word, S1 or S2. `min` and `max` are the decoded, already rounded values of bytes 00 and FF, and
// `decimals` is the most that may be shown. `decode` dereferences the optional unchecked, so it
// must be given a valid word.
struct quantity {
    const char* name;
    int field;
    std::function<double(const std::string&)> decode;
    double min;
    double max;
    int decimals;
};

const std::vector<quantity>& quantities() {
    // Built once and kept until the program ends, so the references that find_quantity hands out
    // stay valid.
    static const std::vector<quantity> all{
        {"RSSI", 0, [](const std::string& w) { return decode_s1(w)->rssi; }, -127.4, -23.11, 2},
        {"BAT-T", 1, [](const std::string& w) { return decode_s1(w)->bat_t; }, -28.1, 134.0, 1},
        {"BAT-V", 2, [](const std::string& w) { return decode_s1(w)->bat_v; }, 0.0, 6.5, 1},
        {"BAT-I", 3, [](const std::string& w) { return decode_s1(w)->bat_i; }, -2500.0, 2480.5, 1},
        {"LOAD-I", 0, [](const std::string& w) { return decode_s2(w)->load_i; }, 0.0, 2490.2, 1},
        {"SC-Z", 1, [](const std::string& w) { return decode_s2(w)->sc_z; }, 0.0, 996.1, 1},
        {"SC-Y", 2, [](const std::string& w) { return decode_s2(w)->sc_y; }, 0.0, 996.1, 1},
        {"SC-X", 3, [](const std::string& w) { return decode_s2(w)->sc_x; }, 0.0, 996.1, 1},
    };
    return all;
}

// By view, not by const std::string&: a reference returned past a temporary string would dangle
// in the reader's eyes (and GCC 14's).
const quantity& find_quantity(std::string_view name) {
    for (const auto& q : quantities()) {
        if (name == q.name) {
            return q;
        }
    }
    // A misspelt name in a test has no row to return, so it throws instead of checking some other
    // quantity.
    throw std::invalid_argument(std::string(name));
}

double field_value(const quantity& q, int byte) {
    return q.decode(word_with_field(q.field, byte));
}

TEST(Conversion, SingleFieldValuesAsShown) {
    // The comments name the wrong result a common implementation fault gives.
    const struct {
        const char* quantity;
        int byte;
        const char* shown;
    } cases[] = {
        // 00 and FF give each quantity's range, checked for all of them below.
        {"RSSI", 0x01, "-126.99"},
        {"RSSI", 0x91, "-68.09"}, // -68.1: fused multiply-add or scaled rounding
        {"BAT-T", 0x16, "-0.3"},
        {"BAT-T", 0x17, "0.7"},
        {"BAT-T", 0x32, "22.6"}, // 22.7: Horner's form
        {"BAT-V", 0x88, "3.4"},
        {"BAT-I", 0x7F, "-19.5"},
        {"BAT-I", 0x80, "0.0"},
        {"BAT-I", 0x88, "156.2"}, // exact half: 156.3 rounds away
        {"LOAD-I", 0x10, "156.2"},
        {"SC-Z", 0x08, "31.2"},
        {"SC-Z", 0x80, "500.0"},
        {"SC-Y", 0x08, "31.2"},
        {"SC-X", 0x08, "31.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " byte " + std::to_string(c.byte));
        // Comparing the shown text covers decoding, rounding and formatting together. For BAT-I,
        // bytes 00 and 80 lie 2500 mA apart, or 19.53125 a step, so 0x88 comes to 156.25, and the
        // tie goes to the even digit: 156.2.
        EXPECT_EQ(format_value(field_value(find_quantity(c.quantity), c.byte)), c.shown);
    }
}

TEST(Conversion, WholeWords) {
    const struct {
        const char* word;
        double rssi, bat_t, bat_v, bat_i;
    } s1_cases[] = {
        {"91328888", -68.09, 22.6, 3.4, 156.2},
        {"00000000", -127.4, -28.1, 0.0, -2500.0},
        {"FFFFFFFF", -23.11, 134.0, 6.5, 2480.5},
        {"8A4C9B80", -70.96, 34.8, 3.9, 0.0},
    };
    for (const auto& c : s1_cases) {
        SCOPED_TRACE(c.word);
        const auto s1 = decode_s1(c.word);
        // Stops here on a rejected word, as the lines below dereference the optional.
        ASSERT_TRUE(s1);
        // Exact equality is meant: a decoded value must be the very double that its decimal
        // literal denotes, not merely close to it.
        EXPECT_EQ(s1->rssi, c.rssi);
        EXPECT_EQ(s1->bat_t, c.bat_t);
        EXPECT_EQ(s1->bat_v, c.bat_v);
        EXPECT_EQ(s1->bat_i, c.bat_i);
    }
    const auto s2 = decode_s2("10080808");
    ASSERT_TRUE(s2);
    EXPECT_EQ(s2->load_i, 156.2);
    EXPECT_EQ(s2->sc_z, 31.2);
    EXPECT_EQ(s2->sc_y, 31.2);
    EXPECT_EQ(s2->sc_x, 31.2);
}

TEST(Conversion, EveryByteOfEveryFieldIsInRangeRoundedAndNeverNegativeZero) {
    for (const auto& q : quantities()) {
        for (int byte = 0; byte <= 0xFF; ++byte) {
            SCOPED_TRACE(std::string(q.name) + " byte " + std::to_string(byte));
            const double v = field_value(q, byte);
            EXPECT_GE(v, q.min);
            EXPECT_LE(v, q.max);
            // -0.0 == 0.0 holds, so the range checks cannot tell the two apart; only the sign bit
            // can.
            EXPECT_FALSE(v == 0.0 && std::signbit(v));
            const std::string shown = format_value(v);
            // Counts the characters after the point: "-68.09" has 6, with the point at index 3, so
            // 6 - 3 - 1 = 2.
            const auto decimals = shown.size() - shown.find('.') - 1;
            // An upper bound, not an equality, because trailing zeros are dropped: RSSI allows two
            // decimals, yet byte 00 shows "-127.4".
            EXPECT_LE(decimals, static_cast<std::size_t>(q.decimals)) << shown;
        }
        EXPECT_EQ(format_value(field_value(q, 0x00)), format_value(q.min)) << q.name;
        EXPECT_EQ(format_value(field_value(q, 0xFF)), format_value(q.max)) << q.name;
    }
}

TEST(Conversion, FieldsAreIndependentOfEachOther) {
    // Each quantity reads its own digits: changing the other three fields leaves it alone.
    for (const auto& q : quantities()) {
        // The other fields hold 00 here and 5A in field_value. For field 1 the words are
        // "00C30000" and "5AC35A5A", and both must decode to the same double.
        std::string word = "00000000";
        word.replace(static_cast<std::size_t>(2 * q.field), 2, "C3");
        EXPECT_EQ(q.decode(word), field_value(q, 0xC3)) << q.name;
    }
}

TEST(Conversion, BatteryTemperatureRisesOverTheWholeRange) {
    const auto& bat_t = find_quantity("BAT-T");
    for (int byte = 1; byte <= 0xFF; ++byte) {
        // Strictly greater, even after rounding to one decimal. The range of 162.1 degrees over
        // 255 steps averages about 0.64 a step, so two equal neighbours would mean that the curve
        // flattens or turns.
        EXPECT_GT(field_value(bat_t, byte), field_value(bat_t, byte - 1)) << byte;
    }
}

} // namespace
