/*
 * Checks how database lines become entries. ParseDatabaseLine splits an optional "/hash/" prefix,
 * a bracketed threat name and a target, joins folder entries to a base folder and makes up names
 * for empty brackets. PrepareEntryLine strips "/0/" marks and records that one was present, and
 * ParseEntryLine carries that into NoProcessLookup. ParseSectionMarker and MatchSectionMarker
 * recognise the four root markers that open a section.
 */
#include "engine/database_line_parser.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

constexpr const char* Hash = "0123456789abcdef0123456789abcdef";

// Mirrors the DbEntry fields, so an empty Expected means an entry with nothing set.
struct Expected {
    std::string Target, ThreatName, Md5, Folder;
    bool HashOnly = false, FolderEntry = false, NoProcessLookup = false;
};

void expectEntry(const DbEntry& e, const Expected& x) {
    EXPECT_EQ(e.Target, x.Target);
    EXPECT_EQ(e.ThreatName, x.ThreatName);
    EXPECT_EQ(e.Md5, x.Md5);
    EXPECT_EQ(e.Folder, x.Folder);
    EXPECT_EQ(e.HashOnly, x.HashOnly);
    EXPECT_EQ(e.FolderEntry, x.FolderEntry);
    EXPECT_EQ(e.NoProcessLookup, x.NoProcessLookup);
}

TEST(DatabaseLineParser, EntryForms) {
    // A 32-character hash between slashes, placed before the brackets, fills Md5.
    const std::string hashed = std::string("/") + Hash + "/";
    const struct {
        std::string line, base;
        Expected expected;
    } cases[] = {
        {"[Trojan.A]:abc.exe", "C:\\W", {"abc.exe", "Trojan.A", "", "C:\\W"}},
        {"[Trojan.A]:abc.exe  ", "C:\\W  ", {"abc.exe", "Trojan.A", "", "C:\\W"}},
        // Default names from the target.
        {"[]:abc.exe", "", {"abc.exe", "Sys32.abc", "", ""}},
        {"[]:sub\\abc.tar.gz", "", {"sub\\abc.tar.gz", "Sys32.abc.tar", "", ""}},
        {"[]:noext", "", {"noext", "Sys32.noext", "", ""}},
        {"[]:sub\\noext", "", {"sub\\noext", "Sys32.sub\\noext", "", ""}},
        // Hashes: "0" means none; "::" is hash-only.
        {hashed + "[W32.B]:b.exe", "B", {"b.exe", "W32.B", Hash, "B"}},
        {"/0/[W32.C]:c.exe", "B", {"c.exe", "W32.C", "", "B"}},
        {hashed + "[W32.D]::", "B", {"", "W32.D", Hash, "", true}},
        {"[W32.E]::", "B", {"", "W32.E", "", ""}},
        // Folder entries.
        {"[F]:Sub\\Dir\\\\", "B", {"", "F", "", "B\\Sub\\Dir", false, true}},
        {"[F]:Sub\\Dir\\\\", "B\\", {"", "F", "", "B\\Sub\\Dir", false, true}},
        {"[]:Sub\\Dir\\\\", "B", {"", "Sys32.Dir", "", "B\\Sub\\Dir", false, true}},
        {"[]:Sub\\Dir.old\\\\", "B", {"", "Sys32.Dir", "", "B\\Sub\\Dir.old", false, true}},
        {"[F]:\\", "B", {"", "F", "", "B\\", false, true}},
        {"[F]:%%AppdataFolder%%\\Evil\\\\",
         "",
         {"", "F", "", "%%AppdataFolder%%\\Evil", false, true}},
        // A single trailing "\" names the same folder as "\\", never the base.
        {"[F]:Sub\\Dir\\", "B", {"", "F", "", "B\\Sub\\Dir", false, true}},
        // Nothing but a hash left: the scan looks for it as a hash-only entry.
        {hashed + "[F]:\\", "", {"", "F", Hash, "", true}},
        {hashed + "[X]:", "B", {"", "X", Hash, "", true}},
        // Patterns and macros are kept for the scan.
        {"[]:%%WinTemp%%\\x<>.exe", "", {"%%WinTemp%%\\x<>.exe", "Sys32.x<>", "", ""}},
        {"[R]:abc??a1?f9?.exe", "B", {"abc??a1?f9?.exe", "R", "", "B"}},
    };
    // Trailing blanks leave both target and base. An empty name becomes "Sys32." plus the target's
    // file part without its last extension, or plus the whole target, folder included, when it has
    // no dot. A target ending in a backslash is a folder under the base, joined with a single
    // separator. A hash with nothing else left makes a hash-only entry with no folder.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line + " | " + c.base);
        expectEntry(ParseDatabaseLine(c.line, c.base), c.expected);
    }
}

// Malformed lines never read past the text and never name the base folder.
TEST(DatabaseLineParser, MalformedLinesNameNothing) {
    const struct {
        std::string line;
        Expected expected;
    } cases[] = {
        {"", {}},
        {"_end", {}},
        {"/", {}},
        {"//", {}},
        {"/abc", {}},
        {"/abc[X]:a.exe", {"a.exe", "X", "", "B"}},
        {"[", {}},
        {"[]", {}},
        {"[X", {}},
        {"[X]", {"", "X", "", ""}},
        {"[X]:", {"", "X", "", ""}},
        {"[X]:   ", {"", "X", "", ""}},
        {"]X[:a.exe", {"a.exe", "Sys32.a", "", "B"}},
        // The name ends at the first "]" of the line, even one before the "[".
        {"]Old[New]:a.exe", {"a.exe", "Sys32.a", "", "B"}},
        {"x]y[N]:a.exe", {"a.exe", "Sys32.a", "", "B"}},
        {"[N]e]w]:a.exe", {"a.exe", "N", "", "B"}},
        {"[X:a.exe", {"a.exe", "Sys32.a", "", "B"}},
        {"abc", {}},
        {":", {}},
        {std::string("[X]:a\0b.exe", 11), {std::string("a\0b.exe", 7), "X", "", "B"}},
        {std::string(600, '['), {}},
        {std::string(600, '\\'), {}},
    };
    // The name ends at the first "]" of the line, and a line with no "]" gets a default name. The
    // NUL byte stays inside the target. "[X]" with no target names no folder, while any target
    // gets the base B.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        expectEntry(ParseDatabaseLine(c.line, "B"), c.expected);
    }
}

TEST(DatabaseLineParser, NoProcessLookupMarksAreRemoved) {
    const struct {
        std::string raw, prepared;
        bool noLookup;
    } cases[] = {
        {"[A]:a.exe", "[A]:a.exe", false},
        {"/0/[A]:a.exe", "[A]:a.exe", true},
        {"[A]:sub/0/a.exe/0/", "[A]:suba.exe", true},
        {"/0//0/[A]:a.exe", "[A]:a.exe", true},
        {"//0/0/", "/0/", true}, // one pass, as every replace-all does
        {"/0", "/0", false},
    };
    // Every "/0/" goes in one left-to-right pass. In "//0/0/" the match at index 1 leaves "/" and
    // "0/", which form a new "/0/" that is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        const PreparedEntryLine prepared = PrepareEntryLine(c.raw);
        EXPECT_EQ(prepared.line, c.prepared);
        EXPECT_EQ(prepared.noProcessLookup, c.noLookup);
    }
    // ParseEntryLine prepares the line first, so the "/0/" that ParseDatabaseLine reads as no hash
    // here also sets NoProcessLookup.
    expectEntry(ParseEntryLine("/0/[W]:w.exe", "B"), {"w.exe", "W", "", "B", false, false, true});
    expectEntry(ParseEntryLine("[W]:w.exe", "B"), {"w.exe", "W", "", "B"});
}

TEST(DatabaseSectionMarkers, RecogniseTheFourMarkers) {
    const struct {
        std::string line;
        bool marker;
        DatabaseRoot root;
        std::string text;
    } cases[] = {
        {"[Start]", true, DatabaseRoot::Start, ""},
        {"[Start]ignored", true, DatabaseRoot::Start, ""},
        {"[Win32Root]", true, DatabaseRoot::Windows, ""},
        {"[Win32Root]\\system", true, DatabaseRoot::Windows, "\\system"},
        {"[System32Root]\\drivers", true, DatabaseRoot::System, "\\drivers"},
        {"[ProgramFiles32Root]\\Vendor ", true, DatabaseRoot::ProgramFiles, "\\Vendor "},
        {"[start]", false, DatabaseRoot::Start, ""},
        {" [Start]", false, DatabaseRoot::Start, ""},
        {"[Win32Root", false, DatabaseRoot::Start, ""},
        {"[Trojan]:a.exe", false, DatabaseRoot::Start, ""},
        {"", false, DatabaseRoot::Start, ""},
    };
    // Markers are case-sensitive and must start the line. The text after a root marker is kept,
    // trailing blank included, while text after [Start] is dropped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto marker = ParseSectionMarker(c.line);
        ASSERT_EQ(marker.has_value(), c.marker);
        if (!marker) continue;
        EXPECT_EQ(marker->root, c.root);
        EXPECT_EQ(marker->text, c.text);
        EXPECT_TRUE(MatchSectionMarker(c.line, c.root));
    }
    // MatchSectionMarker also checks the root, so a Windows marker does not match System.
    EXPECT_FALSE(MatchSectionMarker("[Win32Root]\\x", DatabaseRoot::System));
}

} // namespace
} // namespace vq
