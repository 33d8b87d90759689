// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder/report.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// Times build_report on short words, valid and invalid, and on inputs of about a mebibyte that
// stress the trimming and the length check. The cases share this loop, where DoNotOptimize keeps
// the unused result from being optimized away.
void report(benchmark::State& state, const std::string& s1, const std::string& s2) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(nivra::build_report(s1, s2));
    }
}

const std::string mebibyte_of_digits(1 << 20, '8');
const std::string word_in_a_mebibyte_of_spaces =
    std::string(1 << 19, ' ') + "8a4c9b80" + std::string(1 << 19, '\t');
const std::string word_in_a_mebibyte_of_ideographic_spaces = [] {
    std::string text;
    // U+3000 takes three bytes in UTF-8, so 1048576 / 6 = 174762 repeats make 524286 bytes, about
    // half a mebibyte on each side.
    for (int i = 0; i < (1 << 20) / 6; ++i) {
        text += "\u3000";
    }
    return text + "8A4C9B80" + text;
}();

BENCHMARK_CAPTURE(report, two_valid_words, "8A4C9B80", "1A2B3C4D");
BENCHMARK_CAPTURE(report, one_valid_word, " 8a4c9b80 ", "");
BENCHMARK_CAPTURE(report, two_invalid_words, "0x8A4C9B", "8A4C9B8G");
BENCHMARK_CAPTURE(report, mebibyte_of_digits, mebibyte_of_digits, "");
BENCHMARK_CAPTURE(report, word_in_a_mebibyte_of_spaces, word_in_a_mebibyte_of_spaces, "");
BENCHMARK_CAPTURE(report, word_in_a_mebibyte_of_ideographic_spaces,
                  word_in_a_mebibyte_of_ideographic_spaces, "");

} // namespace
