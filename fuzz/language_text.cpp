// The language line reader over any bytes: every line is shorter than 256
// bytes and holds no CR, the reads end with "_end" within one read per byte,
// and once "_end" came every further read gives it again.

#include "fuzz_check.h"
#include "settings/language_lines.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    vq::LanguageLineReader reader(bytes);
    std::size_t reads = 0;
    std::size_t delivered = 0;
    for (;; ++reads) {
        FUZZ_CHECK(reads <= size + 1);
        const std::string line = reader.ReadLanguageLine();
        if (line == vq::LanguageEndLine) break;
        FUZZ_CHECK(line.size() <= vq::LanguageLineLimit);
        FUZZ_CHECK(line.find('\r') == std::string::npos);
        delivered += line.size();
    }
    FUZZ_CHECK(delivered <= size);
    for (int i = 0; i < 3; ++i)
        FUZZ_CHECK(reader.ReadLanguageLine() == vq::LanguageEndLine);

    vq::LanguageLineReader again(bytes);
    (void)again.skipToBegin();
    return 0;
}
