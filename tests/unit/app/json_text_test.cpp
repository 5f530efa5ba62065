// ANSI texts as JSON strings: quotes, backslashes and control characters
// escaped, code page 1252 letters written as UTF-8.

#include "app/json_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

TEST(JsonString, EscapesAndConvertsEachKindOfByte) {
    struct Case {
        std::string text;
        std::string json;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"C:\\WINDOWS\\evil.exe", "\"C:\\\\WINDOWS\\\\evil.exe\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"tab\there\r\n", "\"tab\\u0009here\\u000d\\u000a\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"\x7f", "\"\\u007f\""},
        // e acute (0xE9), the euro sign (0x80), a curly quote (0x93), an
        // unassigned byte (0x81) and the no-break space (0xA0).
        {"caf\xe9", "\"caf\xc3\xa9\""},
        {"\x80", "\"\xe2\x82\xac\""},
        {"\x93q\x94", "\"\xe2\x80\x9cq\xe2\x80\x9d\""},
        {"\x81", "\"\\u0081\""},
        {"\xa0", "\"\xc2\xa0\""},
        {"\xff", "\"\xc3\xbf\""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.json;
}
