#include "decoder/report.hpp"

#include <benchmark/benchmark.h>

namespace {

void report(benchmark::State& state, const char* s1, const char* s2) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(nivra::build_report(s1, s2));
    }
}

BENCHMARK_CAPTURE(report, two_valid_words, "8A4C9B80", "1A2B3C4D");
BENCHMARK_CAPTURE(report, one_valid_word, " 8a4c9b80 ", "");
BENCHMARK_CAPTURE(report, two_invalid_words, "0x8A4C9B", "8A4C9B8G");

} // namespace
