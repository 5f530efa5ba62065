/*
 * Tests the line reader over a loaded threat database. ReadDatabaseLine returns one line per call
 * from the database's read position, answers "_end" at an end mark or at the end of the text, and
 * returns an empty string for a line that is too long. DatabaseVersionLine gives the header line
 * and leaves the position where it was. ReadDatabaseEntryLine passes section marker lines to a
 * callback and returns only entry lines. The helper readAll drains a text through the reader
 * inside a bounded loop, so a reader that never reaches "_end" fails instead of hanging.
 */
#include "engine/threat_database.h"

#include "unit/engine/database_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vq {
namespace {

// Every line the reader gives until "_end", which it must reach.
std::vector<std::string> readAll(std::string text) {
    ThreatDatabase db;
    db.assign(std::move(text));
    std::vector<std::string> lines;
    // The loop allows size + 2 calls. A reader that moves forward on every call reaches the end
    // within that many, so running past the bound means it is stuck.
    for (std::size_t guard = 0; guard <= db.size() + 1; ++guard) {
        std::string line = ReadDatabaseLine(db);
        if (line == "_end") {
            // The answer "_end" must come with the position at the very end of the text.
            EXPECT_EQ(db.position(), db.size());
            return lines;
        }
        lines.push_back(std::move(line));
    }
    ADD_FAILURE() << "the reader never reached the end";
    return lines;
}

using Lines = std::vector<std::string>;

TEST(DatabaseLineReader, ReadsLinesUpToTheEndMark) {
    // 254 characters is the longest line returned whole. At 255 or 1000 characters the reader
    // gives an empty string, and the next line is still read normally.
    const std::string line254(254, 'x');
    // A line ends at CR, and the byte after the CR is stepped over without a check, so
    // "ab\rXcd\r\n" reads as "ab" and then "cd". A lone LF stays inside its line, and NUL is an
    // ordinary character. A tail without CR LF is never returned, and whatever line comes last is
    // answered as "_end".
    const struct {
        const char* name;
        std::string text;
        Lines expected;
    } cases[] = {
        {"empty", "", {}},
        {"database",
         test::databaseText("H", {"[A]:a.exe", "", "[B]:b.exe"}),
         {test::header33("H"), "[A]:a.exe", "", "[B]:b.exe"}},
        // The last line is never returned as itself.
        {"last line is not _end", "one\r\ntwo\r\nthree\r\n", {"one", "two"}},
        {"no final CR LF", "one\r\ntwo", {"one"}},
        {"no CR at all", "just text", {}},
        {"single CR LF", "\r\n", {}},
        {"final CR without LF", "one\r\ntwo\r", {"one"}},
        {"CR without LF skips a byte", "ab\rXcd\r\n_end\r\n", {"ab", "cd"}},
        {"LF alone is part of the line", "a\nb\r\n_end\r\n", {"a\nb"}},
        {"NUL is a character", std::string("a\0b\r\n_end\r\n", 11), {std::string("a\0b", 3)}},
        {"254 characters", line254 + "\r\n_end\r\n", {line254}},
        // Longer lines are skipped whole; the next line is read normally.
        {"255 characters", line254 + "y\r\nnext\r\n_end\r\n", {"", "next"}},
        {"1000 characters", std::string(1000, 'z') + "\r\nnext\r\n_end\r\n", {"", "next"}},
        {"long line without end", std::string(1000, 'z'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(c.text), c.expected);
    }
}

TEST(DatabaseLineReader, KeepsAnsweringEndAtTheEnd) {
    ThreatDatabase db;
    db.assign("a\r\n_end\r\n");
    EXPECT_EQ(ReadDatabaseLine(db), "a");
    // Once the reader is at the end, every further call answers "_end" again and does not move on.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadDatabaseLine(db), "_end");
    // A scan starts again from position 0 without reloading.
    db.setPosition(0);
    EXPECT_EQ(ReadDatabaseLine(db), "a");
}

TEST(DatabaseLineReader, AnEndLineInTheMiddleReadsAsEnd) {
    ThreatDatabase db;
    db.assign("a\r\n_end\r\nb\r\n_end\r\n");
    EXPECT_EQ(ReadDatabaseLine(db), "a");
    // An end mark in the middle reads as "_end", yet the position moves past it. The 3 bytes of
    // "a\r\n" plus the 6 of "_end\r\n" give 9, so the next call goes on with "b".
    EXPECT_EQ(ReadDatabaseLine(db), "_end");
    EXPECT_EQ(db.position(), 9u);
    EXPECT_EQ(ReadDatabaseLine(db), "b");
}

TEST(DatabaseVersionLine, GivesTheHeaderWithoutMovingTheReadPosition) {
    ThreatDatabase db;
    db.assign(test::databaseText("12.03.2011, Upd 7", {"[A]:a.exe", "[B]:b.exe"}));
    // The header comes back padded to its full 33 characters.
    EXPECT_EQ(DatabaseVersionLine(db), "12.03.2011, Upd 7                ");
    EXPECT_EQ(db.position(), 0u);
    ReadDatabaseLine(db);
    EXPECT_EQ(ReadDatabaseLine(db), "[A]:a.exe");
    EXPECT_EQ(DatabaseVersionLine(db), "12.03.2011, Upd 7                ");
    // 46 is the 35-byte header line plus the 11 bytes of "[A]:a.exe\r\n"; asking for the version
    // did not move the position.
    EXPECT_EQ(db.position(), 46u);
    EXPECT_EQ(ReadDatabaseLine(db), "[B]:b.exe");
}

// A scan that pumps messages between lines may see the window ask for the
// version line at any step; it still reads every line once and ends.
TEST(DatabaseVersionLine, AReaderAskedForTheVersionAtEveryStepReadsEachLineOnce) {
    ThreatDatabase db;
    db.assign(test::databaseText(
        "H", {"[Start]", "[A]:a.exe", "[System32Root]", "[B]:b.exe", "[C]:c.exe"}));
    ReadDatabaseLine(db); // header
    std::vector<std::string> lines;
    for (int guard = 0; guard < 20; ++guard) {
        // An empty callback is allowed. The marker lines "[Start]" and "[System32Root]" are used
        // up silently, and only entries come back.
        const std::string line = ReadDatabaseEntryLine(db, {});
        // Asking for the version between reads must not disturb the reader's position.
        EXPECT_EQ(DatabaseVersionLine(db), test::header33("H"));
        if (line == "_end") break;
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"[A]:a.exe", "[B]:b.exe", "[C]:c.exe"}));
    // The loop stopped at "_end" with the position at the end of the text.
    EXPECT_EQ(db.position(), db.size());
}

TEST(DatabaseVersionLine, IsTheReadersEndAnswerWhenThereIsNoEntryLine) {
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"no line end", "no line end"},
        {"one short line", "only\r\n"},
        {"header only", "12.03.2011, Upd 7                \r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThreatDatabase db;
        db.assign(c.text);
        // If there is no line after the header, or no full header line at all, the version answer
        // is the end mark and the position stays 0.
        EXPECT_EQ(DatabaseVersionLine(db), "_end");
        EXPECT_EQ(db.position(), 0u);
    }
}

TEST(DatabaseEntryLines, MarkersAreConsumedInTheScansOrder) {
    ThreatDatabase db;
    db.assign(test::databaseText("H", {
                                          "[Start]",
                                          "[Win32Root]\\a",
                                          "[System32Root]",
                                          "[ProgramFiles32Root]\\p",
                                          "[X]:x.exe",
                                          "[System32Root]\\d",
                                          "[Start]", // out of order: an entry line
                                          "[Y]:y.exe",
                                      }));
    ReadDatabaseLine(db); // header
    std::vector<std::string> seen;
    // The callback records each marker as its root's text, a bar, and whatever follows the marker
    // on its line.
    const auto onMarker = [&](const SectionMarker& m) {
        seen.push_back(std::string(SectionMarkerText(m.root)) + "|" + m.text);
    };
    // All four marker lines before the first entry reach the callback in file order, and only then
    // is the entry returned.
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "[X]:x.exe");
    EXPECT_EQ(seen, (std::vector<std::string>{"[Start]|", "[Win32Root]|\\a", "[System32Root]|",
                                              "[ProgramFiles32Root]|\\p"}));
    seen.clear();
    // A "[Start]" that comes after root markers is no longer taken as a marker; it is returned as
    // an entry line.
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "[Start]");
    EXPECT_EQ(seen, std::vector<std::string>{"[System32Root]|\\d"});
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "[Y]:y.exe");
    // At the end the reader keeps answering "_end", with a callback or without one.
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "_end");
    EXPECT_EQ(ReadDatabaseEntryLine(db, {}), "_end");
}

} // namespace
} // namespace vq
