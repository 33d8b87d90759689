// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/telemetry.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using nivra::normalize_word;
using namespace std::string_literals;

TEST(NormalizeWord, AcceptsEightHexDigitsInAnyCaseWithWhiteSpaceAround) {
    const struct {
        std::string text;
        const char* word;
    } cases[] = {
        {"8A4C9B80", "8A4C9B80"},
        {"8a4c9b80", "8A4C9B80"},
        {"aBcDeF01", "ABCDEF01"},
        {"  8A4C9B80 ", "8A4C9B80"},
        {"\t8a4c9b80\r\n", "8A4C9B80"},
        {"\v\f8A4C9B80\n\n", "8A4C9B80"},
        {"\u00A08A4C9B80\u3000", "8A4C9B80"},
        {"\u0085\u1680\u20008A4C9B80\u200A\u2028\u2029", "8A4C9B80"},
        {"\u202F\u205F 8A4C9B80 \u00A0\t", "8A4C9B80"},
        {"\u2001\u2007\u20098A4C9B80\u2005", "8A4C9B80"},
        {std::string(1 << 20, ' ') + "8a4c9b80" + std::string(1 << 20, '\t'), "8A4C9B80"},
    };
    for (const auto& c : cases) {
        const auto word = normalize_word(c.text);
        ASSERT_TRUE(word) << c.text;
        EXPECT_EQ(*word, c.word);
        EXPECT_TRUE(nivra::decode_s1(c.text) && nivra::decode_s2(c.text)) << c.text;
    }
}

TEST(NormalizeWord, RejectsEverythingElse) {
    const std::string cases[] = {
        "",
        "   \t",
        "8A4C9B8",   // 7 digits
        "8A4C9B800", // 9 digits
        "8A 4C 9B 80",
        "8A4C\t9B80",
        "0x8A4C9B",
        "8A4C9B8G",
        "8a4c9b8g", // g is no hex digit in either case
        "+8A4C9B8",
        "-8A4C9B8",
        "\u200B8A4C9B80", // zero-width space is not white space
        "\uFEFF8A4C9B80", // nor is the byte-order mark
        "\uFF18A4C9B80",  // a full-width digit is no hex digit
        "8A4C9B8\0"s,     // a NUL byte counts as a character
        "8A4C\0009B80"s,
        "\xC2"
        "8A4C9B80",         // a lone lead byte
        "8A4C9B80\xE2\x80", // a truncated white-space encoding
        "\x80\xA0"
        "8A4C9B80", // continuation bytes without their lead
        "\xC0\xA0"
        "8A4C9B80", // overlong encodings of a space are not spaces
        "\xE0\x80\xA0"
        "8A4C9B80",
        "8A4C9B80\xE2\x80\x8B",    // U+200B after the word
        std::string(1 << 20, '8'), // a megabyte of digits
    };
    for (const auto& text : cases) {
        EXPECT_FALSE(normalize_word(text)) << text.substr(0, 40);
        EXPECT_FALSE(nivra::decode_s1(text) || nivra::decode_s2(text)) << text.substr(0, 40);
    }
}

} // namespace
