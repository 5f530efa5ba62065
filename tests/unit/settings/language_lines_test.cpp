// The line reader of language texts: lines end at CR (the LF after it is
// skipped), are at most 255 bytes, and the data's last line is never
// delivered: "_end" comes instead, and after it for ever.

#include "settings/language_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

std::vector<std::string> readAll(const std::string& bytes, std::size_t reads) {
    LanguageLineReader reader(bytes);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < reads; ++i)
        lines.push_back(reader.ReadLanguageLine());
    return lines;
}

} // namespace

TEST(LanguageLineReader, TheLastLineIsNeverDeliveredAndEndRepeats) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"two lines, both ended", "one\r\ntwo\r\n", {"one", "_end", "_end", "_end"}},
        {"a further line after the last", "one\r\ntwo\r\nx\r\n", {"one", "two", "_end", "_end"}},
        {"a tail without line end", "one\r\ntwo\r\nrest", {"one", "two", "_end", "_end"}},
        {"empty lines count", "\r\n\r\n\r\n", {"", "", "_end", "_end"}},
        {"nothing at all", "", {"_end", "_end", "_end", "_end"}},
        // Only CR ends a line; the byte after it is skipped whatever it is.
        {"bare LF stays in the line", "a\nb\r\nc\r\nd", {"a\nb", "c", "_end", "_end"}},
        {"CR without LF eats the next byte", "ab\rXcd\r\nef\r\n", {"ab", "cd", "_end", "_end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readAll(c.bytes, 4), c.lines) << c.name;
}

TEST(LanguageLineReader, ALineTakesAtMost255Bytes) {
    const std::string longLine(300, 'x');
    const std::vector<std::string> lines = readAll(longLine + "\r\nnext\r\nmore\r\n", 3);
    EXPECT_EQ(lines[0], std::string(255, 'x'));
    // The rest of the long line follows as a line of its own.
    EXPECT_EQ(lines[1], std::string(45, 'x'));
    EXPECT_EQ(lines[2], "next");
}

TEST(LanguageLineReader, SkipsToBeginOrReportsThatItNeverCame) {
    LanguageLineReader reader("title\r\nbegin(): not quite\r\nbegin():\r\nfirst\r\nlast\r\n");
    ASSERT_TRUE(reader.skipToBegin());
    EXPECT_EQ(reader.ReadLanguageLine(), "first");

    LanguageLineReader none("no begin\r\nhere\r\n");
    EXPECT_FALSE(none.skipToBegin());
    // "begin():" as the data's last line is never seen.
    LanguageLineReader lastLine("x\r\nbegin():\r\n");
    EXPECT_FALSE(lastLine.skipToBegin());
}
