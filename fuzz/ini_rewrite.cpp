// The INI line rewrite and the autostart lines of an INI text. The first
// input line is the line to replace, the rest the file. Lines that do not
// match come back byte for byte, with their line ends; matching ones become
// the new line; the listing finds only load/run/device lines.

#include "fuzz_check.h"

// The INI code lives in the system layer, which the fuzz build does not link.
#include "../src/system/ini_autostarts.cpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Lines with their ends, as the file holds them.
std::vector<std::string_view> rawLines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        const std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        out.push_back(text.substr(start, next - start));
        start = next;
    }
    return out;
}

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\n');
    const std::string oldLine(cut == std::string_view::npos ? input : input.substr(0, cut));
    const std::string_view text = cut == std::string_view::npos ? "" : input.substr(cut + 1);
    const std::string newLine = ";" + oldLine;

    const std::string rewritten = vq::rewriteIniLine(text, oldLine, newLine);
    const std::vector<std::string_view> before = rawLines(text);
    const std::vector<std::string_view> after = rawLines(rewritten);
    FUZZ_CHECK(before.size() == after.size() || (newLine.find('\n') != std::string::npos));
    if (newLine.find('\n') == std::string::npos && before.size() == after.size()) {
        for (std::size_t i = 0; i < before.size(); ++i) {
            const std::string listed = vq::asciiLowerCase(
                vq::trim(endsWith(before[i], "\r\n") ? before[i].substr(0, before[i].size() - 2)
                         : endsWith(before[i], "\n") ? before[i].substr(0, before[i].size() - 1)
                                                     : before[i]));
            if (listed == oldLine) {
                FUZZ_CHECK(after[i].starts_with(newLine));
            } else {
                FUZZ_CHECK(after[i] == before[i]);
            }
        }
    }

    for (const vq::IniAutostart& line : vq::iniAutostarts(text)) {
        const std::string_view body =
            line.active ? std::string_view(line.line) : std::string_view(line.line).substr(1);
        FUZZ_CHECK(!line.active || line.line.front() != ';');
        FUZZ_CHECK(body.starts_with("load") || body.starts_with("run") ||
                   body.starts_with("device"));
    }
    return 0;
}
