/*
 * Checks that hexText writes each byte as two lower-case digits and that hexBytes reads back only
 * whole pairs of lower-case digits, failing on odd length, capitals, spaces, prefixes or signs.
 */
#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

TEST(HexText, WritesEveryByteAsTwoLowerCaseDigits) {
    EXPECT_EQ(hexText(""), "");
    EXPECT_EQ(hexText(std::string("\x00\x01\x7f\x80\xab\xff", 6)), "00017f80abff");
    EXPECT_EQ(hexText("Az"), "417a");
}

TEST(HexText, ReadsBackOnlyLowerCaseDigitPairs) {
    EXPECT_EQ(hexBytes(""), std::string());
    EXPECT_EQ(hexBytes("00017f80abff"), std::string("\x00\x01\x7f\x80\xab\xff", 6));
    for (const char* bad : {"0", "abc", "AB", "0G", "g0", " 00", "00 ", "0x", "+1", "0\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(hexBytes(bad));
    }
}
