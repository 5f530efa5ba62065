#include "engine/wildcard_search.h"

#include "base/ansi_text.h"
#include "platform/clock.h"
#include "platform/files.h"

#include <cstddef>
#include <optional>

namespace vq {

namespace {

// More entries than any folder a database entry names holds.
constexpr std::size_t MaxEntries = 100000;

bool hasDosTime(Clock& clock, FileTime lastWrite) {
    const std::optional<DateTime> local = clock.localTimeOf(lastWrite);
    if (!local) return false;
    const std::optional<std::uint32_t> dos = Clock::dosDateTime(*local);
    return dos && *dos != 0xFFFFFFFFu;
}

} // namespace

std::string FindWildcardFiles(Files& files, Clock& clock, const std::string& pattern,
                              const std::function<void()>& pump) {
    const std::size_t wildcard = pattern.find("<>");
    const std::string search = wildcard == std::string::npos ? pattern
                                                             : pattern.substr(0, wildcard) + "*" +
                                                                   pattern.substr(wildcard + 2);
    const std::string folder = extractFilePath(search);

    std::string list;
    std::size_t seen = 0;
    // Nothing found or no such folder: an empty list.
    (void)files.findFiles(search, [&](const FoundFile& found) {
        if (seen++ > 0 && pump) pump();
        // A folder that sorts first must not hide the files behind it.
        if (found.isDirectory()) return seen < MaxEntries;
        if (hasDosTime(clock, found.lastWrite)) list += folder + found.name + ";";
        return seen < MaxEntries;
    });
    return list;
}

} // namespace vq
