// Range targets: any file name gives a bounded series, every name without
// "?", the series stops when asked, and a name without "??" gives nothing.

#include "engine/range_names.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A target comes from one database line, which is at most 254 characters.
    const std::string name(reinterpret_cast<const char*>(data), size < 260 ? size : 260);
    std::size_t count = 0;
    const bool finished = vq::GenerateRangeNames(name, [&](const std::string& generated) {
        ++count;
        FUZZ_CHECK(generated.find('?') == std::string::npos);
        return true;
    });
    FUZZ_CHECK(finished);
    FUZZ_CHECK(count <= vq::MaxRangeNames);
    FUZZ_CHECK(vq::HasNameRange(name) ? count >= 1 : count == 0);

    std::size_t stopped = 0;
    const bool stoppedEarly =
        !vq::GenerateRangeNames(name, [&](const std::string&) { return ++stopped < 2; });
    FUZZ_CHECK(stopped == (count < 2 ? count : 2));
    FUZZ_CHECK(stoppedEarly == (count >= 2));
    return 0;
}
