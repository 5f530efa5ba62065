/*
 * Reads a whole file into a string sized by the reader's reported size, looping over short reads;
 * `data` is replaced only on success.
 */
#include "platform/read_whole.h"

#include <utility>

namespace vq {

Status ReadWhole(FileReader& reader, std::string& data) {
    const auto size = reader.size();
    if (!size) return size.failure();
    if (*size > data.max_size()) return Failure{WinError::NotEnoughMemory};
    std::string content(static_cast<std::size_t>(*size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        auto got = reader.read(content.data() + done, content.size() - done);
        if (!got) return got.failure();
        // A zero-byte read ends early, keeping only the bytes read.
        if (*got == 0) break;
        done += *got;
    }
    content.resize(done);
    data = std::move(content);
    return succeeded();
}

} // namespace vq
