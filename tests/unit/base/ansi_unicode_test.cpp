// ANSI (code page 1252) texts as UTF-16: ASCII, Latin-1 letters, the 1252
// specials between 0x80 and 0x9F, and the bytes 1252 leaves unassigned.

#include "base/ansi_unicode.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

TEST(AnsiUnicode, MapsEachKindOfByte) {
    struct Case {
        char byte;
        char16_t code;
    };
    const Case cases[] = {
        {'A', 0x0041},    {'\0', 0x0000},   {'\x7f', 0x007f}, {'\x80', 0x20ac}, // euro sign
        {'\x8a', 0x0160},                                                       // S caron
        {'\x9f', 0x0178},                                                       // Y diaeresis
        {'\x81', 0x0081},                                                       // unassigned
        {'\x9d', 0x009d},                                                       // unassigned
        {'\xa0', 0x00a0}, {'\xe4', 0x00e4}, {'\xff', 0x00ff},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ansiCodePoint(c.byte), c.code)
            << static_cast<int>(static_cast<unsigned char>(c.byte));
}

TEST(AnsiUnicode, WritesUtf16LittleEndian) {
    EXPECT_EQ(ansiToUtf16Le(""), "");
    EXPECT_EQ(ansiToUtf16Le("Ab"), std::string("A\0b\0", 4));
    EXPECT_EQ(ansiToUtf16Le("\x80\xe4"), std::string("\xac\x20\xe4\x00", 4));
    EXPECT_EQ(ansiToUtf16Le(std::string("a\0", 2)), std::string("a\0\0\0", 4));
}
