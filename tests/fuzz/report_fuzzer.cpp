// SPDX-License-Identifier: GPL-3.0-or-later
// Splits the input at its first newline into the S1 and S2 texts. The report must have a block
// for each word exactly when normalize_word accepts that word's text, and must be the very report
// of the two normalized words: trimming and case may not change what is decoded.
#include "decoder/report.hpp"
#include "decoder/telemetry.hpp"
#include "tests/report_texts.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\n');
    const auto s1 = input.substr(0, split);
    const auto s2 = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    const std::string report = nivra::build_report(s1, s2);

    const auto word1 = nivra::normalize_word(s1);
    const auto word2 = nivra::normalize_word(s2);
    check(report.starts_with("--- Decoding S1 ---\n") == word1.has_value());
    check((report.find("--- Decoding S2 ---\n") != std::string::npos) == word2.has_value());
    if (!word1 && !word2) {
        check(report == nivra::expected::error_line);
        return 0;
    }
    check(report.ends_with(" mA\n"));
    check(report == nivra::build_report(word1.value_or(""), word2.value_or("")));
    check(!word1 || (word1->size() == 8 && nivra::normalize_word(*word1) == word1));
    check(!word2 || (word2->size() == 8 && nivra::normalize_word(*word2) == word2));
    return 0;
}
