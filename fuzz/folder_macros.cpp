// Folder macros in database texts: the input is the text to expand (its
// first line) and overrides for rows of the folder table ("row:path" lines).
// A scan's cached expansion must give exactly what a fresh one gives, before
// and after the overrides change, and ask the system nothing after the first.

#include "engine/folder_macros.h"
#include "engine/special_folders.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// A machine whose folders hold macro-like text and percent signs, so that
// inserted values meet the later steps.
class FixedLookups : public vq::FolderLookups {
  public:
    std::string shellFolder(int csidl) override {
        ++calls;
        if (csidl == 0x21) return ""; // cookies: a failing source
        return "C:\\S" + std::to_string(csidl) + (csidl % 3 == 0 ? "%%wt%%" : "%");
    }
    std::string tempFolder() override { return ++calls, "C:\\T%%user%%\\"; }
    std::string windowsFolder() override { return ++calls, "\\\\srv\\share\\WIN"; }
    std::string systemFolder() override { return ++calls, "C:\\WIN\\system32"; }
    std::string userName() override { return ++calls, "%%md%%"; }
    std::string registryString(vq::RootKey, const std::string&, const std::string& name) override {
        ++calls;
        return "R:" + name;
    }
    int calls = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view text = input.substr(0, newline);
    std::string_view rest =
        newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);

    FixedLookups system;
    vq::FolderOverrides overrides;
    vq::ScanFolders scan(system, overrides);

    const std::string first = scan.expand(text);
    if (text.find("%%") == std::string_view::npos) {
        FUZZ_CHECK(first == text);
        FUZZ_CHECK(system.calls == 0);
    }
    const int asked = system.calls;
    FUZZ_CHECK(scan.expand(text) == first);
    FUZZ_CHECK(system.calls == asked);

    // Each further line overrides a row; the cached expansion follows.
    std::size_t lines = 0;
    while (!rest.empty() && lines++ < 64) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || colon > 3) continue;
        std::size_t row = 0;
        for (char c : line.substr(0, colon))
            row = row * 10 + static_cast<std::size_t>(static_cast<unsigned char>(c) % 10);
        overrides.set(row, std::string(line.substr(colon + 1)));

        const int before = system.calls;
        const std::string cached = scan.expand(text);
        FUZZ_CHECK(system.calls == before);
        FixedLookups fresh;
        FUZZ_CHECK(vq::ExpandFolderMacros(fresh, overrides, text) == cached);
        for (std::size_t r = 0; r < vq::SpecialFolderCount; ++r) {
            const std::string resolved = vq::ResolveSpecialFolder(fresh, overrides, r);
            FUZZ_CHECK(overrides[r].empty() || resolved == overrides[r]);
        }
    }
    return 0;
}
