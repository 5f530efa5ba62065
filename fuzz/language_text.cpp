// The language line reader over any bytes: every line is shorter than 256
// bytes and holds no CR, the data is used up within one read per byte, and
// from then on every read gives "_end" (a line of the data may say "_end" too).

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
    while (!reader.ended()) {
        FUZZ_CHECK(++reads <= size);
        const std::string line = reader.ReadLanguageLine();
        // The read that uses the data up never delivers its line.
        if (reader.ended()) {
            FUZZ_CHECK(line == vq::LanguageEndLine);
            break;
        }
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
