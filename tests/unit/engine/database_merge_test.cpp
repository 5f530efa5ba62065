/*
 * Tests FindTextInStream and the merging of update texts into a loaded threat database, using
 * texts built by databaseText. FindTextInStream must match case-insensitively, return the index
 * just past the match, return -1 for any start or text it cannot use, and call its pump callback
 * once per position. MergeDatabaseText must put each update's entry lines in front of the single
 * closing "_end" and take the update's 33-character header. Any refused update, or a database
 * without the expected layout, must leave the text and read position exactly as they were and
 * return an error naming the reason.
 */
#include "engine/threat_database.h"

#include "unit/engine/database_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vq {
namespace {

using test::databaseText;
using test::header33;

TEST(FindTextInStream, FindsTheOffsetBehindTheFirstMatch) {
    // The stream is 30 bytes, with CR at indexes 6, 22 and 28. A hit returns the index just past
    // the match: "\r" from 0 gives 6 + 1 = 7, from 7 it finds 22 and gives 23, and "trojan" meets
    // "Trojan" at 9 and gives 9 + 6 = 15.
    const std::string stream = "Header\r\n[Trojan]:a.exe\r\n_end\r\n";
    // A start of -1 searches like 0. A start of -2, a start at or past the size, an empty search
    // text and a match that would run past the last byte all give -1.
    const struct {
        const char* text;
        std::int64_t start, expected;
    } cases[] = {
        {"\r", 0, 7},         {"\r", -1, 7},     {"\r", 6, 7},
        {"\r", 7, 23},        {"trojan", 0, 15}, // case-insensitive
        {"_END\r\n", 0, 30},                     // a match that ends the stream
        {"_end\r\n!", 0, -1},                    // runs past the end
        {"missing", 0, -1},   {"\r", 30, -1},    // start at the end
        {"\r", 31, -1},                          // start beyond the end
        {"\r", -2, -1},       {"", 0, -1},
    };
    for (const auto& c : cases) {
        // The trace names the search text and the start, so a failing row can be told apart inside
        // the loop.
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
        EXPECT_EQ(FindTextInStream(c.text, stream, c.start), c.expected);
    }
    // An empty stream has no position to start from, so even start 0 finds nothing.
    EXPECT_EQ(FindTextInStream("x", "", 0), -1);
}

TEST(FindTextInStream, PumpsMessagesAtEachStep) {
    int pumped = 0;
    // The callback runs once per position tried: "d" is found at index 3 after trying 0, 1, 2 and
    // 3, so there are four calls and the result is 3 + 1 = 4.
    EXPECT_EQ(FindTextInStream("d", "abcd", 0, [&] { ++pumped; }), 4);
    EXPECT_EQ(pumped, 4);
    pumped = 0;
    // A miss from start 1 tries only positions 1, 2 and 3, hence three calls.
    EXPECT_EQ(FindTextInStream("z", "abcd", 1, [&] { ++pumped; }), -1);
    EXPECT_EQ(pumped, 3);
}

TEST(MergeDatabaseText, UpdateHeaderAndLinesGoBeforeTheSingleEnd) {
    ThreatDatabase db;
    // The base database holds a section marker line between two entries, and it must come through
    // both merges unchanged and in place.
    db.assign(databaseText("01.01.2011", {"[A]:a.exe", "[Win32Root]\\x", "[B]:b.exe"}));
    int pumped = 0;
    // Only this merge passes a pump callback, and a positive count shows that the merge calls it.
    ASSERT_TRUE(
        MergeDatabaseText(db, databaseText("02.01.2011, Upd 1", {"[C]:c.exe"}), [&] { ++pumped; }));
    EXPECT_GT(pumped, 0);
    ASSERT_TRUE(MergeDatabaseText(db, databaseText("03.01.2011, Upd 2", {"[D]:d.exe", "[E]::"})));
    // After two merges the header is the latest update's, the old lines come first, each update's
    // lines follow in merge order, and one "_end" closes the text.
    EXPECT_EQ(db.text(),
              databaseText("03.01.2011, Upd 2", {"[A]:a.exe", "[Win32Root]\\x", "[B]:b.exe",
                                                 "[C]:c.exe", "[D]:d.exe", "[E]::"}));
    // The read position is 0 after the merges, so the next scan starts from the header.
    EXPECT_EQ(db.position(), 0u);
    // An update without entries only renews the header.
    ASSERT_TRUE(MergeDatabaseText(db, databaseText("04.01.2011, Upd 3", {})));
    // The 35 characters are the 33-character header and its CR LF; the header is the only part
    // that changed.
    EXPECT_EQ(db.text().substr(0, 35), header33("04.01.2011, Upd 3") + "\r\n");
    // find returns the first "_end", and size - 6 is where the closing "_end\r\n" starts, so no
    // other end mark came in.
    EXPECT_EQ(db.text().find("_end"), db.size() - 6);
}

TEST(MergeDatabaseText, RefusedUpdatesLeaveTheDatabaseAsItWas) {
    // This valid update is cut short below to drop only the CR LF after its "_end".
    const std::string good = databaseText("02.01.2011, Upd 1", {"[C]:c.exe"});
    // The body is valid on its own, so the header cases fail on the header alone: it must be
    // exactly 33 characters, ended by CR LF, with no LF inside.
    const std::string body = "[C]:c.exe\r\n_end\r\n";
    const struct {
        const char* name;
        std::string update;
    } cases[] = {
        {"empty", ""},
        {"header only", header33("H") + "\r\n"},
        {"header of 32", std::string(32, 'h') + "\r\n" + body},
        {"header of 34", std::string(34, 'h') + "\r\n" + body},
        {"header ends with LF only", std::string(33, 'h') + "\n" + body},
        {"header holds a LF", std::string(10, 'h') + "\n" + std::string(22, 'h') + "\r\n" + body},
        {"no _end", header33("H") + "\r\n[C]:c.exe\r\n"},
        {"_end without CR LF", good.substr(0, good.size() - 2)},
        {"_end not a line of its own", header33("H") + "\r\n[C]:c.exe_end\r\n"},
        {"_end with LF only", header33("H") + "\r\n[C]:c.exe\r\n_end\n"},
        {"still ciphered", std::string(60, '\x9c')},
        // It would hide this update's later lines and those of every later one.
        {"_end before the end", databaseText("H", {"[C]:c.exe", "_end", "[D]:d.exe"})},
        {"line over 254 characters", databaseText("H", {"[C]:" + std::string(251, 'c')})},
        {"NUL byte", databaseText("H", {std::string("[C]:c\0.exe", 10)})},
    };
    const std::string original = databaseText("01.01.2011", {"[A]:a.exe"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThreatDatabase db;
        db.assign(original);
        // A non-zero position is set before the merge, so the check shows that a refusal keeps the
        // position as well as the text.
        db.setPosition(12);
        const DatabaseResult result = MergeDatabaseText(db, c.update);
        EXPECT_FALSE(result);
        // Every refusal carries the same phrase, and the reason follows it.
        EXPECT_NE(result.error.find("update is refused"), std::string::npos) << result.error;
        EXPECT_EQ(db.text(), original);
        EXPECT_EQ(db.position(), 12u);
    }
}

TEST(MergeDatabaseText, RefusalsNameTheLine) {
    const struct {
        std::string update;
        std::string error;
    } cases[] = {
        {databaseText("H", {"[C]:c.exe", "_end", "[D]:d.exe"}),
         "The update is refused: line 3: \"_end\" before the end would hide the lines after it."},
        {databaseText("H", {"[C]:c.exe", "[C]:" + std::string(251, 'c')}),
         "The update is refused: line 3: longer than 254 characters."},
        {databaseText("H", {std::string("[C]:c\0.exe", 10)}),
         "The update is refused: line 2: holds a NUL byte."},
    };
    for (const auto& c : cases) {
        ThreatDatabase db;
        db.assign(databaseText("01.01.2011", {"[A]:a.exe"}));
        EXPECT_EQ(MergeDatabaseText(db, c.update).error, c.error);
    }
    // The longest line the format allows is merged.
    ThreatDatabase db;
    db.assign(databaseText("01.01.2011", {"[A]:a.exe"}));
    // "[C]:" plus 250 characters makes 254 in all, which is the limit; the refused case above has
    // 255.
    EXPECT_TRUE(MergeDatabaseText(db, databaseText("H", {"[C]:" + std::string(250, 'c')})));
}

TEST(MergeDatabaseText, RefusedWhenTheDatabaseLacksItsLayout) {
    const std::string update = databaseText("02.01.2011, Upd 1", {"[C]:c.exe"});
    const struct {
        const char* name;
        std::string database;
    } cases[] = {
        {"empty", ""},
        {"plain words", "not a database at all, but long enough to look like one"},
        {"short header", "01.01.2011\r\n[A]:a.exe\r\n_end\r\n"},
        {"no _end", header33("01.01.2011") + "\r\n[A]:a.exe\r\n"},
        {"trailing bytes after _end", databaseText("01.01.2011", {"[A]:a.exe"}) + "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ThreatDatabase db;
        // Each database lacks the layout: it has no 33-character header, no closing "_end", or
        // bytes after that "_end".
        db.assign(c.database);
        const DatabaseResult result = MergeDatabaseText(db, update);
        EXPECT_FALSE(result);
        EXPECT_NE(result.error.find("database cannot take updates"), std::string::npos);
        // The text still equals the malformed input, so a refusal wrote nothing.
        EXPECT_EQ(db.text(), c.database);
    }
}

TEST(CheckDatabaseLayout, AcceptsTheSmallestDatabase) {
    // nullopt means no layout fault. A header followed by "_end", with no entries, already passes.
    EXPECT_EQ(CheckDatabaseLayout(databaseText("H", {})), std::nullopt);
    EXPECT_EQ(CheckDatabaseLayout(databaseText("H", {"[A]:a.exe"})), std::nullopt);
}

} // namespace
} // namespace vq
