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
    for (std::size_t guard = 0; guard <= db.size() + 1; ++guard) {
        std::string line = ReadDatabaseLine(db);
        if (line == "_end") {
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
    const std::string line254(254, 'x');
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
    EXPECT_EQ(ReadDatabaseLine(db), "_end");
    EXPECT_EQ(db.position(), 9u);
    EXPECT_EQ(ReadDatabaseLine(db), "b");
}

TEST(DatabaseVersionLine, GivesTheHeaderFromAnyPosition) {
    const std::vector<std::string> messages = {"m0", "m1", "Error"};
    ThreatDatabase db;
    db.assign(test::databaseText("12.03.2011, Upd 7", {"[A]:a.exe"}));
    ReadDatabaseLine(db);
    ReadDatabaseLine(db);
    EXPECT_EQ(DatabaseVersionLine(db, messages), test::header33("12.03.2011, Upd 7"));
    EXPECT_EQ(db.position(), 35u);
    EXPECT_EQ(ReadDatabaseLine(db), "[A]:a.exe");
}

TEST(DatabaseVersionLine, GivesMessageTwoWhenThereIsNoHeader) {
    const std::vector<std::string> messages = {"m0", "m1", "Error"};
    for (std::string text : {"", "no line end", "only\r\n"}) {
        SCOPED_TRACE(text);
        ThreatDatabase db;
        db.assign(text);
        EXPECT_EQ(DatabaseVersionLine(db, messages), "Error");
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
    const auto onMarker = [&](const SectionMarker& m) {
        seen.push_back(std::string(SectionMarkerText(m.root)) + "|" + m.text);
    };
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "[X]:x.exe");
    EXPECT_EQ(seen, (std::vector<std::string>{"[Start]|", "[Win32Root]|\\a", "[System32Root]|",
                                              "[ProgramFiles32Root]|\\p"}));
    seen.clear();
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "[Start]");
    EXPECT_EQ(seen, std::vector<std::string>{"[System32Root]|\\d"});
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "[Y]:y.exe");
    EXPECT_EQ(ReadDatabaseEntryLine(db, onMarker), "_end");
    EXPECT_EQ(ReadDatabaseEntryLine(db, {}), "_end");
}

} // namespace
} // namespace vq
