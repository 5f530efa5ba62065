// The calendar arithmetic on FILETIME values shared by every Clock, the
// conveniences of Files and Registry that sit on their virtual calls.

#include "platform/clock.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// A FILETIME counts 100-nanosecond ticks from the start of 1601, so the expected number is the
// tick count at the start of 1970, and converting it back must give that same date.
TEST(CalendarMath, UnixEpochAsFileTime) {
    DateTime epoch{1970, 1, 1, 0, 0, 0, 0};
    auto ft = Clock::fileTimeOfDateTime(epoch);
    ASSERT_TRUE(ft);
    EXPECT_EQ(*ft, 116444736000000000ULL);
    auto back = Clock::dateTimeOfFileTime(*ft);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year, 1970);
    EXPECT_EQ(back->month, 1);
    EXPECT_EQ(back->day, 1);
}

TEST(CalendarMath, RoundTripKeepsEveryField) {
    // 2012 is a leap year, so February 29 is accepted. A tick is finer than a millisecond, so all
    // seven fields should survive the round trip unchanged.
    DateTime t{2012, 2, 29, 23, 59, 58, 123};
    auto ft = Clock::fileTimeOfDateTime(t);
    ASSERT_TRUE(ft);
    auto back = Clock::dateTimeOfFileTime(*ft);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->year, 2012);
    EXPECT_EQ(back->month, 2);
    EXPECT_EQ(back->day, 29);
    EXPECT_EQ(back->hour, 23);
    EXPECT_EQ(back->minute, 59);
    EXPECT_EQ(back->second, 58);
    EXPECT_EQ(back->millisecond, 123);
}

TEST(CalendarMath, FileTimeZeroIsTheFirstOf1601) {
    // Zero ticks is the FILETIME origin itself. Any value with the top bit set yields no date at
    // all.
    auto t = Clock::dateTimeOfFileTime(0);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year, 1601);
    EXPECT_EQ(t->month, 1);
    EXPECT_EQ(t->day, 1);
    EXPECT_FALSE(Clock::dateTimeOfFileTime(0x8000000000000000ULL));
}

TEST(CalendarMath, InvalidDatesHaveNoFileTime) {
    // Each line breaks a single rule: 2011 has no February 29, there is no month 13, 1600 lies
    // before the FILETIME origin, and hours stop at 23.
    EXPECT_FALSE(Clock::fileTimeOfDateTime(DateTime{2011, 2, 29, 0, 0, 0, 0}));
    EXPECT_FALSE(Clock::fileTimeOfDateTime(DateTime{2011, 13, 1, 0, 0, 0, 0}));
    EXPECT_FALSE(Clock::fileTimeOfDateTime(DateTime{1600, 12, 31, 0, 0, 0, 0}));
    EXPECT_FALSE(Clock::fileTimeOfDateTime(DateTime{2011, 1, 1, 24, 0, 0, 0}));
}

TEST(CalendarMath, DosDateTimeAsWindowsPacksIt) {
    // 2010-06-15 12:34:56: date (30 << 9) | (6 << 5) | 15, time (12 << 11) | (34 << 5) | 28.
    auto dos = Clock::dosDateTime(DateTime{2010, 6, 15, 12, 34, 56, 0});
    ASSERT_TRUE(dos);
    // The date word sits in the high 16 bits and the time word in the low 16. Years count from
    // 1980, so 2010 becomes 30, and seconds are stored halved, so 56 becomes 28.
    EXPECT_EQ(*dos >> 16, (30u << 9) | (6u << 5) | 15u);
    EXPECT_EQ(*dos & 0xFFFF, (12u << 11) | (34u << 5) | 28u);
    // The seven-bit year field spans 1980 through 2107, so the last second of 1979 and the first
    // day of 2108 both have no DOS form, while the first day of 1980 does.
    EXPECT_FALSE(Clock::dosDateTime(DateTime{1979, 12, 31, 23, 59, 59, 0}));
    EXPECT_FALSE(Clock::dosDateTime(DateTime{2108, 1, 1, 0, 0, 0, 0}));
    EXPECT_TRUE(Clock::dosDateTime(DateTime{1980, 1, 1, 0, 0, 0, 0}));
}

} // namespace
} // namespace vq
