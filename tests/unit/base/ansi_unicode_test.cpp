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

TEST(AnsiUnicode, ReadsUtf16LittleEndianBack) {
    struct Case {
        std::string bytes;
        std::string ansi;
    };
    const Case cases[] = {
        {"", ""},
        {std::string("A\0b\0", 4), "Ab"},
        {std::string("\xac\x20\xe4\x00", 4), "\x80\xe4"}, // euro sign, a umlaut
        {std::string("\x2d\x4e", 2), "?"},                // a CJK letter
        {std::string("\x3d\xd8\x00\xde!\0", 6), "?!"},    // a surrogate pair is one
        {std::string("\x00\xdc"
                     "a\0",
                     4),
         "?a"}, // a lone low surrogate
        {std::string("\x00\xd8"
                     "a\0",
                     4),
         "?a"},                                              // a lone high surrogate
        {std::string("a\0\0\0b", 5), std::string("a\0", 2)}, // NUL kept, odd byte left out
        {std::string("\x81\x00\x9d\x00", 4), "\x81\x9d"},    // unassigned 1252 bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf16LeToAnsi(c.bytes), c.ansi) << c.ansi;
}

TEST(AnsiUnicode, ReadsAndWritesUtf8) {
    struct Case {
        std::string utf8;
        std::string ansi;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\xc3\xa9t\xc3\xa9", "\xe9t\xe9"}, // e acute
        {"\xe2\x82\xac", "\x80"},           // euro sign
        {"\xc5\xb8", "\x9f"},               // Y diaeresis
        {"\xe4\xb8\xad!", "?!"},            // beyond 1252
        {"\xf0\x9f\x98\x80", "?"},          // beyond the basic plane
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
        if (c.ansi.find('?') == std::string::npos) {
            EXPECT_EQ(ansiToUtf8(c.ansi), c.utf8) << c.utf8;
        }
    }
    // Broken sequences: each byte that starts none is one '?'.
    EXPECT_EQ(utf8ToAnsi("\xc3"), "?");
    EXPECT_EQ(utf8ToAnsi("\xc0\xaf"), "??");        // overlong '/'
    EXPECT_EQ(utf8ToAnsi("\xed\xa0\x80x"), "???x"); // an encoded surrogate
    EXPECT_EQ(utf8ToAnsi("\x80x"), "?x");
    EXPECT_EQ(ansiToUtf8("\x81"), "\xc2\x81");
}
