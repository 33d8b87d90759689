#include "decoder/telemetry.hpp"

#include <array>

namespace nivra {
namespace {

// UTF-8 encodings of the non-ASCII Unicode White_Space characters (U+200B and U+FEFF are not
// among them). Matching whole encodings keeps trimming safe on invalid UTF-8: a lone lead or
// continuation byte never completes one, so it stays in the text and the word is rejected.
constexpr std::array<std::string_view, 19> wide_white_space{
    "\xC2\x85",     // U+0085 next line
    "\xC2\xA0",     // U+00A0 no-break space
    "\xE1\x9A\x80", // U+1680 ogham space mark
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84",
    "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89",
    "\xE2\x80\x8A", // U+2000 to U+200A
    "\xE2\x80\xA8", // U+2028 line separator
    "\xE2\x80\xA9", // U+2029 paragraph separator
    "\xE2\x80\xAF", // U+202F narrow no-break space
    "\xE2\x81\x9F", // U+205F medium mathematical space
    "\xE3\x80\x80", // U+3000 ideographic space
};

bool is_ascii_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Byte length of the white-space character that `text` starts with (from_back: ends with), or 0.
std::size_t white_space_length(std::string_view text, bool from_back) {
    if (text.empty()) {
        return 0;
    }
    const char edge = from_back ? text.back() : text.front();
    if (static_cast<unsigned char>(edge) < 0x80) {
        return is_ascii_white_space(edge) ? 1 : 0;
    }
    for (const auto space : wide_white_space) {
        if (from_back ? text.ends_with(space) : text.starts_with(space)) {
            return space.size();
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
