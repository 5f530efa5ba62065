/*
 * Checks the code page 1252 text helpers: case mapping, case-blind comparison and search,
 * trimming, delimited items, a CR LF line walker and backslash path splitting. Each test feeds
 * short literal texts and compares the results exactly.
 */
#include "base/ansi_text.h"

#include <gtest/gtest.h>

using namespace vq;

TEST(AnsiText, CaseMappingCoversCodePage1252Letters) {
    // Letters above 0x7F map both ways, including some in the 0x80 to 0x9F range. asciiLowerCase,
    // below, changes A to Z only.
    EXPECT_EQ(ansiLowerCase("ABC\xC4\xD6\xDC\x8A"), "abc\xE4\xF6\xFC\x9A");
    EXPECT_EQ(ansiUpperCase("abc\xE4\xFF"), "ABC\xC4\x9F");
    // Multiplication and division signs are not letters.
    EXPECT_EQ(ansiLowerCase("\xD7"), "\xD7");
    EXPECT_EQ(ansiUpperCase("\xF7"), "\xF7");
    EXPECT_EQ(asciiLowerCase("AB\xC4"), "ab\xC4");
}

TEST(AnsiText, ComparisonAndSearchIgnoreCase) {
    EXPECT_TRUE(sameText("C:\\Windows", "c:\\WINDOWS"));
    EXPECT_FALSE(sameText("abc", "abcd"));
    EXPECT_LT(compareText("abc", "ABD"), 0);
    EXPECT_EQ(compareText("abc", "ABC"), 0);
    EXPECT_GT(compareText("abcd", "ABC"), 0);
    // findText returns a byte offset, and its third argument is where the search starts, so offset
    // 1 skips the first hello. A start past the end or a pattern longer than the text gives npos.
    EXPECT_EQ(findText("xxHelloxx", "hello"), 2u);
    EXPECT_EQ(findText("hello hello", "HELLO", 1), 6u);
    EXPECT_EQ(findText("abc", "abcd"), std::string::npos);
    EXPECT_EQ(findText("abc", "c", 5), std::string::npos);
    EXPECT_TRUE(startsWithText("[Win32Root]x", "[win32root]"));
    EXPECT_TRUE(endsWithText("file.EXE", ".exe"));
}

TEST(AnsiText, TrimRemovesBlanksAndControls) {
    EXPECT_EQ(trim(" \t a b \r\n"), "a b");
    EXPECT_EQ(trimRight("x  "), "x");
    EXPECT_EQ(trimLeft("  x "), "x ");
    EXPECT_EQ(trim("   "), "");
}

TEST(AnsiText, DelimitedItemsNeverReturnAnUnterminatedTail) {
    struct Case {
        const char* text;
        std::size_t count;
        std::size_t index;
        const char* item;
    };
    // A tail after the last delimiter is never an item, so "a;b;tail" counts 2 and index 2 gives
    // empty, as does any index at or past the count. ";;" holds two empty items.
    const Case cases[] = {
        {"a;b;c;", 3, 0, "a"},  {"a;b;c;", 3, 2, "c"}, {"a;b;c;", 3, 3, ""},
        {"a;b;tail", 2, 2, ""}, {"", 0, 0, ""},        {";;", 2, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(delimiterCount(c.text, ';'), c.count) << c.text;
        EXPECT_EQ(delimitedItem(c.text, c.index, ';'), c.item) << c.text << " #" << c.index;
    }
    // The delimiter is compared ignoring case.
    EXPECT_EQ(delimiterCount("aXbxc", 'x'), 2u);
    EXPECT_EQ(delimitedItem("aXbxc", 1, 'x'), "b");
}

TEST(AnsiText, CrLfLinesAreWalkedUntilOneAnswers) {
    // Records each call as the number, the line in brackets and ! for the last line. Returning
    // false keeps the walk going.
    const auto walk = [](std::string_view text) {
        std::string seen;
        forEachCrLfLine(text, [&](std::size_t number, std::string_view line, bool last) {
            seen +=
                std::to_string(number) + "[" + std::string(line) + "]" + (last ? "!" : "") + " ";
            return false;
        });
        return seen;
    };
    EXPECT_EQ(walk(""), "");
    EXPECT_EQ(walk("a\r\nb\r\n"), "1[a] 2[b]! ");
    // Only CR LF ends a line, so a lone LF or CR stays inside it. A trailing CR LF opens no empty
    // last line, and empty text makes no call.
    EXPECT_EQ(walk("a\r\n\r\nlf\nonly\rcr"), "1[a] 2[] 3[lf\nonly\rcr]! ");
    const int stopped =
        forEachCrLfLine("a\r\nb\r\nc\r\n", [](std::size_t number, std::string_view, bool) {
            return number == 2 ? 2 : 0;
        });
    EXPECT_EQ(stopped, 2);
}

TEST(AnsiText, PathsSplitOnBackslashAndDrive) {
    EXPECT_EQ(extractFileName("C:\\dir\\file.txt"), "file.txt");
    // A drive colon also ends the folder part.
    EXPECT_EQ(extractFileName("C:file.txt"), "file.txt");
    EXPECT_EQ(extractFilePath("C:\\dir\\file.txt"), "C:\\dir\\");
    EXPECT_EQ(extractFilePath("file.txt"), "");
    // A dot in a folder name is no extension, and only the last dot of the file name counts.
    EXPECT_EQ(extractFileExt("C:\\d.ir\\file"), "");
    EXPECT_EQ(extractFileExt("a\\b.tar.gz"), ".gz");
    EXPECT_EQ(changeFileExt("a\\b.tar.gz", ""), "a\\b.tar");
    EXPECT_EQ(includeTrailingBackslash("C:\\x"), "C:\\x\\");
    EXPECT_EQ(includeTrailingBackslash("C:\\x\\"), "C:\\x\\");
    EXPECT_EQ(excludeTrailingBackslash("C:\\x\\"), "C:\\x");
    // replaceAll matches exact case, while replaceAllText ignores case and replaces both X and x.
    EXPECT_EQ(replaceAll("a/0/b/0/", "/0/", ""), "ab");
    EXPECT_EQ(replaceAllText("aXbx", "x", "-"), "a-b-");
}
