/*
 * Tests the text checks run on sources before they are packed: line-end normalisation to CRLF, the
 * database framing and line rules, the compressed size cap and the language file rules. Every
 * refusal is expected to name its 1-based line where it has one.
 */
#include "../../../publisher/vlqdb/vlqdb_source_text.h"

#include "unit/engine/database_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vq::vlqdb {
namespace {

// LF alone becomes CRLF and an existing CRLF is kept as it is. A last line without an ending gains
// CRLF, and an empty text stays empty.
TEST(VlqdbSourceText, LineEndsBecomeCrLf) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\r\nc", "a\r\nb\r\nc\r\n"},
        {"\n\n", "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string error;
        // The result compares equal to a string, so it holds the normalised text when it succeeds.
        // The error slot is left unused on these inputs.
        EXPECT_EQ(NormaliseLineEnds(c.in, error), c.out);
    }
}

// A CR without LF is refused both mid-text and as the very last byte.
TEST(VlqdbSourceText, ALoneCrIsRefusedWithItsLine) {
    for (std::string text : {"a\nb\rc\n", "a\nb\r"}) {
        std::string error;
        EXPECT_FALSE(NormaliseLineEnds(text, error));
        EXPECT_EQ(error, "line 2: a CR that is not followed by LF");
    }
}

// CheckDatabaseSource returns nothing for an accepted text and otherwise a message, which is
// matched here by substring so the wording around it may change.
TEST(VlqdbSourceText, DatabaseChecks) {
    const std::string header = test::header33("12.12.2026, Upd 1") + "\r\n";
    const struct {
        const char* name;
        std::string text;
        // A header of 32 characters is refused and a line may hold at most 254 characters. "_end"
        // must be the last line and no line may hold a NUL.
        std::string problem; // empty: accepted
    } cases[] = {
        {"good", test::databaseText("H", {"[A]:a.exe"}), ""},
        {"longest line", test::databaseText("H", {std::string(254, 'x')}), ""},
        {"header of 32", std::string(32, 'h') + "\r\n_end\r\n", "header line"},
        {"no _end", header + "[A]:a.exe\r\n", "\"_end\""},
        {"line too long", test::databaseText("H", {std::string(255, 'x')}),
         "line 2: longer than 254"},
        {"NUL", test::databaseText("H", {std::string("[A]:a\0.exe", 10)}), "line 2: holds a NUL"},
        {"_end too early", test::databaseText("H", {"[A]:a.exe", "_end", "[B]:b.exe"}),
         "line 3: \"_end\" before the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto problem = CheckDatabaseSource(c.text);
        if (c.problem.empty()) {
            // The streamed message is only evaluated when the expectation fails, that is when
            // problem holds a value, so the dereference reads a real message.
            EXPECT_FALSE(problem) << *problem;
        } else {
            // ASSERT stops this case before the dereference on the next line if no message came
            // back.
            ASSERT_TRUE(problem);
            EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
        }
    }
}

// The cap is 268435456 bytes, 2^28: exactly that size passes and one byte more is refused with
// both numbers in the message.
TEST(VlqdbSourceText, CompressedTextsAreAsLargeAsTheProgramLoadsAtMost) {
    EXPECT_EQ(CheckCompressedSize(268435456), std::nullopt);
    EXPECT_EQ(CheckCompressedSize(268435457),
              "the text has 268435457 bytes; the program loads at most 268435456 bytes of "
              "compressed database");
}

// A language source needs a "begin():" line, and lines before it, such as "note", are allowed. A
// line of 255 characters is refused even though the database check allows 254.
TEST(VlqdbSourceText, LanguageChecks) {
    EXPECT_FALSE(CheckLanguageSource("note\r\nbegin():\r\nCaption\r\n_end\r\n"));
    EXPECT_EQ(CheckLanguageSource("Caption\r\n"), "no line \"begin():\"");
    EXPECT_EQ(CheckLanguageSource("begin():\r\n" + std::string(255, 'x') + "\r\n"),
              "line 2: 255 characters or longer");
}

} // namespace
} // namespace vq::vlqdb
