#include "engine/database_line_parser.h"

#include "base/ansi_text.h"

namespace vq {

PreparedEntryLine PrepareEntryLine(std::string_view rawLine) {
    PreparedEntryLine prepared;
    prepared.noProcessLookup = rawLine.find("/0/") != std::string_view::npos;
    prepared.line =
        prepared.noProcessLookup ? replaceAll(rawLine, "/0/", "") : std::string(rawLine);
    return prepared;
}

DbEntry ParseDatabaseLine(std::string_view line, std::string_view baseFolder) {
    DbEntry entry;
    entry.Folder = trimRight(baseFolder);

    // "/" hash "/" at the start; without a closing "/" there is no hash.
    if (!line.empty() && line.front() == '/') {
        line.remove_prefix(1);
        const std::size_t close = line.find('/');
        if (close != std::string_view::npos) {
            entry.Md5 = std::string(line.substr(0, close));
            line.remove_prefix(close + 1);
            if (entry.Md5 == "0") entry.Md5.clear();
        }
    }

    // The name runs from the first "[" to the first "]" of the line; a "]"
    // before the "[" (or either missing) leaves it empty.
    const std::size_t open = line.find('[');
    const std::size_t close = line.find(']');
    if (open != std::string_view::npos && close != std::string_view::npos && close > open)
        entry.ThreatName = std::string(line.substr(open + 1, close - open - 1));

    if (line.find("::") != std::string_view::npos) {
        entry.Folder.clear();
        entry.HashOnly = !entry.Md5.empty();
        return entry;
    }

    // A line without ":" or with nothing after it names nothing: no target,
    // and no folder either, so the scan cannot take the base folder itself
    // for an infected folder.
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) entry.Target = trimRight(line.substr(colon + 1));
    if (entry.Target.empty()) {
        entry.Folder.clear();
        entry.HashOnly = !entry.Md5.empty();
        return entry;
    }

    if (entry.Target.back() == '\\') {
        entry.FolderEntry = true;
        if (!entry.Folder.empty() && entry.Folder.back() != '\\') entry.Folder += '\\';
        // "Sub\Dir\\" names Sub\Dir; a lone trailing "\" is read the same way
        // ("Sub\Dir\" is Sub\Dir, "\" the base folder itself) so that a
        // missing second backslash never widens the entry to the base folder.
        const std::string_view target = entry.Target;
        const std::size_t doubled = target.find("\\\\");
        const std::string_view part = doubled != std::string_view::npos
                                          ? target.substr(0, doubled)
                                          : target.substr(0, target.size() - 1);
        entry.Folder += part;
        entry.Target = extractFileName(part);
    }

    if (entry.ThreatName.empty()) {
        const std::size_t dot = entry.Target.rfind('.');
        entry.ThreatName =
            dot != std::string::npos
                ? "Sys32." + extractFileName(std::string_view(entry.Target).substr(0, dot))
                : "Sys32." + entry.Target;
    }

    if (entry.FolderEntry) {
        entry.Target.clear();
        // Without any folder there is nothing to look at; the scan then
        // sees what a hash-only entry looks like.
        if (entry.Folder.empty()) {
            entry.FolderEntry = false;
            entry.HashOnly = !entry.Md5.empty();
        }
    }
    return entry;
}

DbEntry ParseEntryLine(std::string_view rawLine, std::string_view baseFolder) {
    const PreparedEntryLine prepared = PrepareEntryLine(rawLine);
    DbEntry entry = ParseDatabaseLine(prepared.line, baseFolder);
    entry.NoProcessLookup = prepared.noProcessLookup;
    return entry;
}

std::string_view SectionMarkerText(DatabaseRoot root) {
    switch (root) {
    case DatabaseRoot::Start:
        return "[Start]";
    case DatabaseRoot::Windows:
        return "[Win32Root]";
    case DatabaseRoot::System:
        return "[System32Root]";
    case DatabaseRoot::ProgramFiles:
        return "[ProgramFiles32Root]";
    }
    return {};
}

std::optional<SectionMarker> MatchSectionMarker(std::string_view line, DatabaseRoot root) {
    const std::string_view marker = SectionMarkerText(root);
    if (marker.empty() || !line.starts_with(marker)) return std::nullopt;
    SectionMarker found;
    found.root = root;
    // "[Start]" empties the base folder whatever follows it.
    if (root != DatabaseRoot::Start) found.text = std::string(line.substr(marker.size()));
    return found;
}

std::optional<SectionMarker> ParseSectionMarker(std::string_view line) {
    for (DatabaseRoot root : SectionMarkerOrder)
        if (auto marker = MatchSectionMarker(line, root)) return marker;
    return std::nullopt;
}

} // namespace vq
