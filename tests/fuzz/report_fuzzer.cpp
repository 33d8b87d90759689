// Splits the input at its first newline into the S1 and S2 texts and checks that the report is
// always either the error line or one or two well-formed blocks.
#include "decoder/report.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto split = input.find('\n');
    const auto s1 = input.substr(0, split);
    const auto s2 = split == std::string_view::npos ? std::string_view{} : input.substr(split + 1);
    const std::string report = nivra::build_report(s1, s2);
    const bool error = report == "Error: Please enter valid HEX values for S1 or S2.";
    const bool blocks = report.starts_with("--- Decoding S") && report.ends_with(" mA\n");
    if (!error && !blocks) {
        std::abort();
    }
    return 0;
}
