/*
 * Searches a stream for a text position by position from `start`, calling the message callback
 * before each comparison.
 */
#include "engine/threat_database.h"

#include "base/ansi_text.h"

namespace vq {

std::int64_t FindTextInStream(std::string_view text, std::string_view stream, std::int64_t start,
                              const std::function<void()>& processMessages) {
    if (start == -1) start = 0;
    // -1 means from the start; an empty text, other negative starts or a start past the end give
    // -1.
    if (text.empty() || start < 0 || static_cast<std::uint64_t>(start) > stream.size()) return -1;
    const std::size_t width = text.size();
    for (auto pos = static_cast<std::size_t>(start); width <= stream.size() - pos; ++pos) {
        if (processMessages) processMessages();
        // The offset just past the match is returned: "ab" found at 3 gives 5.
        if (sameText(stream.substr(pos, width), text))
            return static_cast<std::int64_t>(pos + width);
    }
    return -1;
}

} // namespace vq
