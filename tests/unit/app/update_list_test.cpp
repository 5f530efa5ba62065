/*
 * Checks the parsing of a downloaded update list, the reading of an update number out of a
 * database line, and the plan that chooses between fetching increments and fetching the whole
 * database. Parsing is driven with CR LF, LF-only and truncated texts. The number reader and the
 * planner are driven by tables of cases, and each failure message names the inputs.
 */
#include "app/update_list.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

TEST(UpdateList, ReadsTheSixLinesAndTakesMissingOnesAsEmpty) {
    // Line one must be the product name. Lines two, three, five and six become the database line,
    // program version, log flag and partial base, while line four and anything after line six are
    // read past.
    const UpdateList full = ParseUpdateList(
        "Velqora Pro\r\n12.11.2026, Upd 15\r\nv7 build\r\nignored\r\n1\r\n10\r\nmore\r\n");
    EXPECT_TRUE(full.valid());
    EXPECT_EQ(full.databaseLine, "12.11.2026, Upd 15");
    EXPECT_EQ(full.programVersion, "v7 build");
    // A fifth line of exactly 1 asks for the log upload.
    EXPECT_TRUE(full.logUploadWanted());
    EXPECT_EQ(full.partialBaseText, "10");

    // Three lines, the last without its line end: the rest are empty.
    const UpdateList shortList = ParseUpdateList("Velqora Pro\r\ndate\r\nversion");
    EXPECT_TRUE(shortList.valid());
    EXPECT_EQ(shortList.programVersion, "version");
    EXPECT_EQ(shortList.sendLogFlag, "");
    EXPECT_FALSE(shortList.logUploadWanted());
    EXPECT_EQ(shortList.partialBaseText, "");

    // The database line of a CR LF list keeps no CR, so its number reads.
    EXPECT_EQ(UpdateNumberOf(full.databaseLine), 15);
    EXPECT_EQ(UpdateNumberOf(ParseUpdateList("Velqora Pro\r\n1.1.2026, Upd 7\r\n").databaseLine),
              7);

    // Bare LF line ends as a plain web server may keep them.
    const UpdateList lf = ParseUpdateList("Velqora Pro\ndate\nversion\n\n0\n");
    EXPECT_EQ(lf.databaseLine, "date");
    EXPECT_EQ(lf.sendLogFlag, "0");

    // The first line is compared exactly: a change of case or a trailing blank makes the list
    // invalid, as does empty text.
    EXPECT_FALSE(ParseUpdateList("").valid());
    EXPECT_FALSE(ParseUpdateList("velqora pro\r\n").valid());
    EXPECT_FALSE(ParseUpdateList("Velqora Pro \r\n").valid());
    // A blank after the 1 is enough to turn the log request off.
    EXPECT_FALSE(ParseUpdateList("Velqora Pro\r\nx\r\ny\r\nz\r\n1 \r\n").logUploadWanted());
}

// The number is the text after ", Upd ", with the case and the blank after the comma both required
// and with blanks and dots dropped, so "1.5" reads 15 and "1 2." reads 12. A second marker still
// yields digits, 3 and 4 giving 34. Tabs, CR, a non-digit or a value past the 32-bit range all
// give 0.
TEST(UpdateList, UpdateNumberOfALine) {
    struct Case {
        const char* line;
        std::int32_t number;
    } cases[] = {
        {"12.11.2026, Upd 12", 12},
        {"12.11.2026, Upd 1.5", 15},
        {"12.11.2026, Upd  7 ", 7},
        {"12.11.2026, Upd 3, Upd 4", 34},
        {"12.11.2026", 0},
        {"12.11.2026,Upd 12", 0},
        {"12.11.2026, upd 12", 0},
        {"12.11.2026, Upd ", 0},
        {"12.11.2026, Upd x1", 0},
        {"12.11.2026, Upd 99999999999", 0},
        {"12.11.2026, Upd 1 2.", 12},
        // Only blanks and dots are dropped.
        {"12.11.2026, Upd \t12", 0},
        {"12.11.2026, Upd 12\t", 0},
        {"12.11.2026, Upd 12\r", 0},
        {"", 0},
    };
    // The streamed line names the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(UpdateNumberOf(c.line), c.number) << c.line;
}

// A partial plan needs a number in both lines and a numeric base no higher than the installed
// number. It then runs from the installed number plus one to the list's number, so installed 12
// and list 15 give 13 to 15. Equal numbers give no plan, while a lower list number gives 13 to 11,
// a range with nothing to fetch.
TEST(UpdateList, IncrementsOrTheWholeDatabase) {
    struct Case {
        const char* current;
        const char* listLine;
        const char* base;
        bool partial;
        std::int64_t first;
        std::int64_t last;
    } cases[] = {
        {"1.1.2026, Upd 12", "2.1.2026, Upd 15", "10", true, 13, 15},
        {"1.1.2026, Upd 12", "2.1.2026, Upd 15", "12", true, 13, 15},
        {"1.1.2026, Upd 12", "2.1.2026, Upd 15", "13", false, 0, 0}, // base above current
        {"1.1.2026", "2.1.2026, Upd 15", "10", false, 0, 0},         // no number installed
        {"1.1.2026, Upd 12", "2.1.2026, Upd 15", "ten", false, 0, 0},
        {"1.1.2026, Upd 12", "2.1.2026, Upd 15", "", false, 0, 0},
        {"1.1.2026, Upd 12", "2.1.2026", "10", false, 0, 0},
        {"1.1.2026, Upd 12", "2.1.2026, Upd 12", "10", false, 0, 0},
        {"1.1.2026, Upd 12", "0.1.2026, Upd 11", "10", true, 13, 11}, // nothing to fetch
    };
    for (const Case& c : cases) {
        // The rest of the list stays default, and only these two fields feed the plan here.
        UpdateList list;
        list.databaseLine = c.listLine;
        list.partialBaseText = c.base;
        const DatabaseUpdatePlan plan = PlanDatabaseUpdate(c.current, list);
        EXPECT_EQ(plan.partial, c.partial) << c.current << " / " << c.listLine << " / " << c.base;
        EXPECT_EQ(plan.first, c.first) << c.base;
        EXPECT_EQ(plan.last, c.last) << c.base;
    }
}
