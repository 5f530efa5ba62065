/*
 * Builds the tab-separated "parse" listing by reading a database text through ThreatDatabase line
 * by line: a row of column names, one header row, then a marker row for each section marker and an
 * entry row for each entry line, up to the end mark. A marker's symbolic base folder is both
 * printed and used to parse the entries that follow it.
 */
#include "vlqdb_listing.h"

#include "engine/threat_database.h"

namespace vq::vlqdb {

namespace {

const char* flag(bool on) {
    return on ? "1" : "0";
}

} // namespace

// A Start marker gives an empty base folder.
std::string SymbolicBaseFolder(const SectionMarker& marker) {
    switch (marker.root) {
    case DatabaseRoot::Start:
        return {};
    case DatabaseRoot::Windows:
        return "<windows>" + marker.text;
    case DatabaseRoot::System:
        return "<system>" + marker.text;
    case DatabaseRoot::ProgramFiles:
        return "<programfiles>" + marker.text;
    }
    return {};
}

std::string ParseListing(std::string_view databaseText) {
    ThreatDatabase database;
    database.assign(std::string(databaseText));

    std::string out = "kind\tTarget\tThreatName\tMd5\tFolder\tHashOnly\tFolderEntry\t"
                      "NoProcessLookup\n";
    const std::string header = ReadDatabaseLine(database);
    // When the first read already gives the end mark, the listing holds only the column names.
    if (header == DatabaseEndMark) return out;
    out += "header\t" + header + "\n";

    std::string base;
    const auto onMarker = [&](const SectionMarker& marker) {
        // Each marker replaces the base folder for the entries that follow it.
        base = SymbolicBaseFolder(marker);
        out += "marker\t" + std::string(SectionMarkerText(marker.root)) + marker.text + "\t" +
               base + "\n";
    };
    // Every round consumes at least one line, so the reader reaches "_end".
    for (;;) {
        const std::string line = ReadDatabaseEntryLine(database, onMarker);
        if (line == DatabaseEndMark) break;
        const DbEntry e = ParseEntryLine(line, base);
        // Booleans are written as 1 or 0 by flag.
        out += "entry\t" + e.Target + "\t" + e.ThreatName + "\t" + e.Md5 + "\t" + e.Folder + "\t" +
               flag(e.HashOnly) + "\t" + flag(e.FolderEntry) + "\t" + flag(e.NoProcessLookup) +
               "\n";
    }
    return out;
}

} // namespace vq::vlqdb
