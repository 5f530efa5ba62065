#pragma once
// One database line turned into what the quick scan looks for, and the
// section markers that set the scan's base folder.

#include <optional>
#include <string>
#include <string_view>

namespace vq {

struct DbEntry {
    std::string Target;     // file name or relative path; empty for folder and hash-only entries
    std::string ThreatName; // the bracketed name, or the default "Sys32." name
    std::string Md5;        // 32 lower-case hex digits, or empty
    std::string Folder;     // base folder (+ the folder part of a folder entry)
    // Target and Folder empty and Md5 set ("::" lines): found by its hash
    // among processes and autostarts.
    bool HashOnly = false;
    bool FolderEntry = false;     // the target ended with "\": Folder names an infected folder
    bool NoProcessLookup = false; // the raw line held "/0/"
};

// A line with every "/0/" removed, and whether there was one.
struct PreparedEntryLine {
    std::string line;
    bool noProcessLookup = false;
};
PreparedEntryLine PrepareEntryLine(std::string_view rawLine);

// Parses a prepared line (no "/0/" handling). Malformed lines name nothing:
// a line without a target gives an entry with empty Target and Folder.
DbEntry ParseDatabaseLine(std::string_view line, std::string_view baseFolder);

// PrepareEntryLine, then ParseDatabaseLine, with NoProcessLookup set.
DbEntry ParseEntryLine(std::string_view rawLine, std::string_view baseFolder);

// Section markers, in the order the scan tests them.
enum class DatabaseRoot {
    Start,        // "[Start]": no base folder
    Windows,      // "[Win32Root]": the Windows folder
    System,       // "[System32Root]": the system folder
    ProgramFiles, // "[ProgramFiles32Root]": the Program Files folder
};
inline constexpr DatabaseRoot SectionMarkerOrder[] = {
    DatabaseRoot::Start, DatabaseRoot::Windows, DatabaseRoot::System, DatabaseRoot::ProgramFiles};

struct SectionMarker {
    DatabaseRoot root = DatabaseRoot::Start;
    std::string text; // appended to the root's folder without a separator
};

// The marker text itself, e.g. "[Win32Root]".
std::string_view SectionMarkerText(DatabaseRoot root);
// The line begins with that root's marker (case-sensitive).
std::optional<SectionMarker> MatchSectionMarker(std::string_view line, DatabaseRoot root);
// The first marker of SectionMarkerOrder the line begins with.
std::optional<SectionMarker> ParseSectionMarker(std::string_view line);

} // namespace vq
