// Random-name heuristics on any path, and the suspicious autostarts of any
// snapshot (one line per input line). The repeated-letter test must agree
// with the rule as written (a search of the whole name at each place).

#include "engine/name_heuristics.h"
#include "base/ansi_text.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool repeatedBySearch(const std::string& name) {
    const std::string s = vq::ansiLowerCase(name);
    const std::size_t n = s.size();
    int doubles = 0;
    for (std::size_t j = 1; j <= n; ++j) {
        const char c = s[j - 1];
        if (j + 2 <= n && s.find(std::string(3, c)) != std::string::npos) return true;
        if (j + 1 <= n && s.find(std::string(2, c)) == j - 1) ++doubles;
    }
    return doubles >= 2;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string path = input.substr(0, newline);

    FUZZ_CHECK(vq::HasRepeatedLetters(path) == repeatedBySearch(path));
    const bool random = vq::IsRandomName(path, "C:\\Program Files");
    // Under Program Files nothing is random; a harmless word excuses any name.
    FUZZ_CHECK(!vq::IsRandomName("C:\\Program Files\\" + path, "C:\\Program Files"));
    FUZZ_CHECK(!vq::IsRandomName(path + "_", "C:\\Program Files"));
    // Letter case never matters.
    if (vq::ansiLowerCase(vq::ansiUpperCase(path)) == vq::ansiLowerCase(path))
        FUZZ_CHECK(random == vq::IsRandomName(vq::ansiUpperCase(path), "C:\\Program Files"));

    std::vector<std::string> snapshot;
    std::string_view rest = input;
    for (std::size_t lines = 0; !rest.empty() && lines < 256; ++lines) {
        const std::size_t end = rest.find('\n');
        snapshot.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    const std::string listed =
        vq::SuspiciousAutostarts(snapshot, "C:\\Documents and Settings\\", "C:\\Program Files");
    FUZZ_CHECK(listed.empty() || listed.back() == ';');
    FUZZ_CHECK(listed == vq::ansiLowerCase(listed));
    std::size_t registered = 0;
    for (const std::string& line : snapshot) {
        const std::string lower = vq::ansiLowerCase(line);
        if (lower.find("clsid ") != std::string::npos || lower.find("regrun ") != std::string::npos)
            ++registered;
    }
    // Only registry autostarts are looked at.
    if (registered == 0) FUZZ_CHECK(listed.empty());
    return 0;
}
