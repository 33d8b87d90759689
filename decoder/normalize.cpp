// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/normalize.hpp"

namespace nivra {
namespace {

// Whether `bytes` is exactly the UTF-8 encoding of one Unicode White_Space character (U+200B and
// U+FEFF are not among them). Matching whole encodings byte for byte keeps trimming safe on
// invalid UTF-8: a lone lead or continuation byte, or an overlong form, is never white space, so
// it stays in the text and the word is rejected.
bool is_white_space_encoding(std::string_view bytes) {
    const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    switch (bytes.size()) {
    case 1: // U+0009 to U+000D, U+0020
        return byte(0) == 0x20 || (byte(0) >= 0x09 && byte(0) <= 0x0D);
    case 2: // U+0085 next line, U+00A0 no-break space
        return byte(0) == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0);
    case 3:
        switch (byte(0)) {
        case 0xE1: // U+1680 ogham space mark
            return byte(1) == 0x9A && byte(2) == 0x80;
        case 0xE2: // U+2000 to U+200A, U+2028, U+2029, U+202F; U+205F
            return (byte(1) == 0x80 && ((byte(2) >= 0x80 && byte(2) <= 0x8A) || byte(2) == 0xA8 ||
                                        byte(2) == 0xA9 || byte(2) == 0xAF)) ||
                   (byte(1) == 0x81 && byte(2) == 0x9F);
        case 0xE3: // U+3000 ideographic space
            return byte(1) == 0x80 && byte(2) == 0x80;
        default:
            return false;
        }
    default:
        return false;
    }
}

// Byte length of the white-space character that `text` starts with (from_back: ends with), or 0.
std::size_t white_space_length(std::string_view text, bool from_back) {
    for (std::size_t length = 1; length <= 3 && length <= text.size(); ++length) {
        const auto candidate =
            from_back ? text.substr(text.size() - length) : text.substr(0, length);
        if (is_white_space_encoding(candidate)) {
            return length;
        }
    }
    return 0;
}

std::string_view trim_white_space(std::string_view text) {
    while (const auto length = white_space_length(text, false)) {
        text.remove_prefix(length);
    }
    while (const auto length = white_space_length(text, true)) {
        text.remove_suffix(length);
    }
    return text;
}

std::optional<char> hex_digit_upper(char c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F')) {
        return c;
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<char>(c - 'a' + 'A');
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> normalize_word(std::string_view text) {
    const std::string_view word = trim_white_space(text);
    if (word.size() != 8) {
        return std::nullopt;
    }
    std::string normalized(word.size(), '0');
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto digit = hex_digit_upper(word[i]);
        if (!digit) {
            return std::nullopt;
        }
        normalized[i] = *digit;
    }
    return normalized;
}

} // namespace nivra
