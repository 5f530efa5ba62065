// The registry ignore list: any text gives no more entries than its lines
// can hold; what was read is written and read back unchanged, and its lines
// in the window name a root only for the codes that have one.

#include "engine/ignore_lists.h"
#include "engine/registry_locations.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vq::RegIgnoreEntryList list;
    (void)vq::ReadRegIgnoreText(text, list);

    std::size_t lineCount = 1;
    for (char c : text)
        lineCount += c == '\n' ? 1 : 0;
    // A count line and six lines an entry.
    FUZZ_CHECK(1 + 6 * list.size() <= lineCount);

    const std::string written = vq::RegIgnoreText(list);
    vq::RegIgnoreEntryList again;
    FUZZ_CHECK(vq::ReadRegIgnoreText(written, again));
    bool plain = true;
    for (const vq::TRegIgnoreList& e : list) {
        for (const std::string* s : {&e.KeyPath, &e.ValueName, &e.Information, &e.ValueData})
            plain = plain && (s->empty() || s->back() != '\r');
        FUZZ_CHECK(vq::RootKeyName(e.RootCode).empty() == !vq::RootKeyHandle(e.RootCode));
    }
    if (plain) FUZZ_CHECK(again == list);
    return 0;
}
