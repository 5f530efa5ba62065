// The registry locations file: any text gives no more locations than its
// lines can hold, each key path one line of the text.

#include "engine/registry_locations.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<vq::RegistryLocation> locations = vq::parseRegistryLocations(text);

    std::size_t lineCount = 0;
    for (char c : text)
        lineCount += c == '\n' ? 1 : 0;
    lineCount += 1;
    // A count line, three lines a block, the last block's third line optional.
    FUZZ_CHECK(3 * locations.size() <= lineCount);
    for (const vq::RegistryLocation& location : locations) {
        // Every key path is one line of the text.
        FUZZ_CHECK(location.keyPath.find('\n') == std::string::npos);
        FUZZ_CHECK(text.find(location.keyPath) != std::string_view::npos);
        FUZZ_CHECK(vq::RootKeyName(location.rootCode).empty() ==
                   !vq::RootKeyHandle(location.rootCode).has_value());
    }
    // Reading is pure: the same text gives the same locations.
    FUZZ_CHECK(vq::parseRegistryLocations(text) == locations);
    return 0;
}
