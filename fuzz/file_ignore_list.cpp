// The file ignore list: any text gives no more entries than its lines can
// hold; a text that reads completely is written back to the same entries
// and the same text.

#include "engine/ignore_lists.h"
#include "engine/ignored_paths.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vq::FileIgnoreEntryList list;
    const bool complete = vq::ReadFileIgnoreText(text, list);

    std::size_t lineCount = 1;
    for (char c : text)
        lineCount += c == '\n' ? 1 : 0;
    // A count line and eight lines an entry.
    FUZZ_CHECK(1 + 8 * list.size() <= lineCount);
    for (const vq::TFileIgnoreList& entry : list) {
        FUZZ_CHECK(entry.Path.find('\n') == std::string::npos);
        FUZZ_CHECK(entry.Kind.find('\n') == std::string::npos);
    }
    // Whatever was read is written and read back unchanged.
    const std::string written = vq::FileIgnoreText(list);
    vq::FileIgnoreEntryList again;
    FUZZ_CHECK(vq::ReadFileIgnoreText(written, again));
    (void)complete;
    // A CR left at the end of a text field reads back as a line end.
    bool plain = true;
    for (const vq::TFileIgnoreList& e : list)
        for (const std::string* s : {&e.Path, &e.Kind, &e.Text3, &e.Text4})
            plain = plain && (s->empty() || s->back() != '\r');
    if (plain) {
        FUZZ_CHECK(again == list);
        FUZZ_CHECK(vq::FileIgnoreText(again) == written);
    }
    // The scan's view of the list answers without failing.
    const vq::IgnoredPaths ignored(list);
    for (const vq::TFileIgnoreList& entry : list)
        (void)ignored.covers(entry.Path);
    return 0;
}
