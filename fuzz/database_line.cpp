// One database line: the line reader over arbitrary text (lines of any
// length, CR without LF, no final line end, NUL bytes) and the parser of
// each line under a base folder taken from the input.

#include "engine/database_line_parser.h"
#include "engine/threat_database.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

void checkEntry(const vq::DbEntry& entry) {
    if (entry.FolderEntry) {
        FUZZ_CHECK(entry.Target.empty());
        FUZZ_CHECK(!entry.Folder.empty());
    }
    if (entry.HashOnly) {
        FUZZ_CHECK(entry.Target.empty() && entry.Folder.empty());
        FUZZ_CHECK(!entry.Md5.empty());
    }
    FUZZ_CHECK(entry.Md5 != "0");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first line is the base folder, the rest the line or the text.
    const std::size_t newline = input.find('\n');
    const std::string_view base =
        newline == std::string_view::npos ? std::string_view{} : input.substr(0, newline);
    const std::string_view rest =
        newline == std::string_view::npos ? input : input.substr(newline + 1);

    checkEntry(vq::ParseEntryLine(rest, base));
    checkEntry(vq::ParseDatabaseLine(rest, base));
    (void)vq::ParseSectionMarker(rest);

    vq::ThreatDatabase database;
    database.assign(std::string(rest));
    const std::string version = vq::DatabaseVersionLine(database);
    std::string folder;
    const auto onMarker = [&](const vq::SectionMarker& marker) { folder = marker.text; };
    std::size_t rounds = 0;
    // An "_end" line in the middle stops a scan, not the reader: read on
    // until the end of the text, which every read moves towards.
    while (database.position() < database.size()) {
        const std::size_t before = database.position();
        const std::string line = vq::ReadDatabaseEntryLine(database, onMarker);
        // Asking for the version never moves the reader.
        const std::size_t after = database.position();
        FUZZ_CHECK(vq::DatabaseVersionLine(database) == version);
        FUZZ_CHECK(database.position() == after);
        FUZZ_CHECK(after > before);
        FUZZ_CHECK(line.size() <= vq::MaxDatabaseLineLength);
        FUZZ_CHECK(line.find('\r') == std::string::npos);
        checkEntry(vq::ParseEntryLine(line, folder));
        ++rounds;
        FUZZ_CHECK(rounds <= database.size());
    }
    FUZZ_CHECK(vq::ReadDatabaseLine(database) == vq::DatabaseEndMark);
    return 0;
}
