// What every Clock implementation shares: a tick count that moves forward
// and a plausible local time.

#include "contract/contract_test.h"

namespace vq::contract {
namespace {

class ClockContract : public ContractTest {
  protected:
    Clock& clock() { return machine().clock(); }
};

TEST_F(ClockContract, TheTickCountMovesForward) {
    const std::uint64_t first = clock().tickCount();
    EXPECT_GE(clock().tickCount(), first);
    clock().sleep(100);
    EXPECT_GE(clock().tickCount(), first + 50); // the tick may move in steps of 16 ms
}

TEST_F(ClockContract, TheLocalTimeIsPlausible) {
    const DateTime now = clock().now();
    EXPECT_GE(now.year, 2000);
    EXPECT_GE(now.month, 1);
    EXPECT_LE(now.month, 12);
    EXPECT_GE(now.day, 1);
    EXPECT_LE(now.day, 31);
    EXPECT_LE(now.hour, 23);
    EXPECT_LE(now.minute, 59);
    EXPECT_LE(now.second, 59);
    EXPECT_LE(now.millisecond, 999);
}

TEST_F(ClockContract, FileTimesConvertToLocalTimes) {
    ASSERT_TRUE(files().writeFile(at("t.txt"), "t"));
    auto written = files().lastWriteTime(at("t.txt"));
    ASSERT_TRUE(written.ok());
    auto local = clock().localTimeOf(*written);
    ASSERT_TRUE(local.has_value());
    const DateTime now = clock().now();
    EXPECT_EQ(local->year, now.year);
    EXPECT_EQ(local->month, now.month);
}

} // namespace
} // namespace vq::contract
