/*
 * Checks that ParseListing turns a database text into a tab-separated table with one fixed column
 * row, then one row per line of the text, tagged as header, entry or marker.
 */
#include "../../../publisher/vlqdb/vlqdb_listing.h"

#include "unit/engine/database_text.h"

#include <gtest/gtest.h>

namespace vq::vlqdb {
namespace {

// Each input line here differs in one way, and the expected row shows what the parse made of it. A
// "/0/" prefix sets NoProcessLookup, an empty "[]" name gives "Sys32." plus the file name less its
// last extension, and a "/MD5/" prefix fills Md5 and sets HashOnly. A "...Root" marker maps to a
// folder that the following entries take as their Folder.
TEST(VlqdbListing, ShowsEveryLineAsTheScanSeesIt) {
    // databaseText builds the whole source from a header text and these lines, so the test sees
    // real line ends and framing.
    const std::string text =
        test::databaseText("12.12.2026, Upd 1", {
                                                    "[A]:a.exe",
                                                    "/0/[]:sub\\b.tar.gz",
                                                    "/0123456789abcdef0123456789abcdef/[H]::",
                                                    "[Win32Root]\\system",
                                                    "[D]:Dir\\\\",
                                                    "[Start]",
                                                    "[System32Root]",
                                                    "[S]:s.sys",
                                                    "[ProgramFiles32Root]\\V",
                                                    "[P]:\\",
                                                });
    // Entries before any marker get an empty Folder. "[Start]" is a marker with an empty folder.
    // The trailing backslashes on "[D]" and "[P]" turn those entries into folder entries:
    // FolderEntry is 1, Target is empty and the path is joined onto the current marker's folder.
    const std::string expected =
        "kind\tTarget\tThreatName\tMd5\tFolder\tHashOnly\tFolderEntry\tNoProcessLookup\n"
        "header\t" +
        test::header33("12.12.2026, Upd 1") +
        "\n"
        "entry\ta.exe\tA\t\t\t0\t0\t0\n"
        "entry\tsub\\b.tar.gz\tSys32.b.tar\t\t\t0\t0\t1\n"
        "entry\t\tH\t0123456789abcdef0123456789abcdef\t\t1\t0\t0\n"
        "marker\t[Win32Root]\\system\t<windows>\\system\n"
        "entry\t\tD\t\t<windows>\\system\\Dir\t0\t1\t0\n"
        "marker\t[Start]\t\n"
        "marker\t[System32Root]\t<system>\n"
        "entry\ts.sys\tS\t\t<system>\t0\t0\t0\n"
        "marker\t[ProgramFiles32Root]\\V\t<programfiles>\\V\n"
        "entry\t\tP\t\t<programfiles>\\V\\\t0\t1\t0\n";
    EXPECT_EQ(ParseListing(text), expected);
}

// Without a usable header no row beyond the column names is written, not even a header row.
TEST(VlqdbListing, TextWithoutHeaderListsNothing) {
    const std::string columns =
        "kind\tTarget\tThreatName\tMd5\tFolder\tHashOnly\tFolderEntry\tNoProcessLookup\n";
    EXPECT_EQ(ParseListing(""), columns);
    EXPECT_EQ(ParseListing("only one line\r\n"), columns);
}

} // namespace
} // namespace vq::vlqdb
