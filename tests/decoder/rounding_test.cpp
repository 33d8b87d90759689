// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/rounding.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <random>

// GCC and Clang's 128-bit integers, outside ISO C++: exact enough for any double here.
__extension__ typedef unsigned __int128 uint128;

namespace {

using nivra::round_decimals;

// An independent oracle: the exact binary value m * 2^e is scaled by 10^d in integer arithmetic,
// rounded half to even, and divided by 10^d in one correctly rounded IEEE division.
double exact_round(double v, int decimals) {
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(v), &exponent);
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    const int shift = 53 - exponent; // |v| = mantissa / 2^shift
    std::uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    const uint128 scaled = static_cast<uint128>(mantissa) * scale;
    uint128 quotient = scaled;
    if (shift > 0) {
        quotient = scaled >> shift;
        const uint128 remainder = scaled - (quotient << shift);
        const uint128 half = static_cast<uint128>(1) << (shift - 1);
        if (remainder > half || (remainder == half && (quotient & 1) != 0)) {
            ++quotient;
        }
    } else {
        quotient <<= -shift;
    }
    const double magnitude = static_cast<double>(quotient) / static_cast<double>(scale);
    return v < 0 && magnitude != 0.0 ? -magnitude : magnitude;
}

TEST(Rounding, ExactHalvesGoToTheEvenDigit) {
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {156.25, 1, 156.2},
        {156.75, 1, 156.8},
        {-156.25, 1, -156.2},
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {2.5, 0, 2.0},
        {3.5, 0, 4.0},
        {-0.5, 0, 0.0},
        // Not halves in binary: 2.675 is stored as 2.67499999..., 1.005 as 1.00499999...
        {2.675, 2, 2.67},
        {1.005, 2, 1.0},
        {-68.0909, 2, -68.09},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(round_decimals(c.value, c.decimals), c.expected)
            << c.value << " to " << c.decimals;
    }
}

TEST(Rounding, NeverGivesNegativeZero) {
    for (const double v : {-0.0, -0.04, -0.049999, -0.004}) {
        const double r = round_decimals(v, 1);
        EXPECT_EQ(r, 0.0) << v;
        EXPECT_FALSE(std::signbit(r)) << v;
    }
}

TEST(Rounding, MatchesExactIntegerRoundingOverTheDecodedRange) {
    std::mt19937_64 random(20241022);
    std::uniform_real_distribution<double> anywhere(-3000.0, 3000.0);
    std::uniform_int_distribution<int> eighths(-24000, 24000);
    for (int i = 0; i < 20000; ++i) {
        const double v = i % 2 == 0 ? anywhere(random) : eighths(random) / 8.0;
        for (const int decimals : {1, 2}) {
            ASSERT_EQ(round_decimals(v, decimals), exact_round(v, decimals))
                << std::hexfloat << v << " to " << decimals;
        }
    }
}

} // namespace
