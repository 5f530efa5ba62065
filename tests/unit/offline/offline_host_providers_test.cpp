// The parts of the offline machine that answer for the Linux host: no
// processes but this program, the host's clock, no internet.

#include "platform/offline/offline_clock.h"
#include "platform/offline/offline_internet.h"
#include "platform/offline/offline_processes.h"
#include "result_printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <unistd.h>

namespace vq {
namespace {

// Every pid, even 0, 4 or 1234, is InvalidParameter for each query and for both ways of ending a
// process. Only the program's own id and the executable path given to the constructor get answers.
TEST(OfflineProcesses, NoneRunButThisProgram) {
    OfflineProcesses processes("C:\\Rescue\\vlqscan.exe");
    auto list = processes.list();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->empty());
    for (std::uint32_t pid : {0u, 4u, 1234u}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(processes.imagePath(pid).error(), WinError::InvalidParameter);
        EXPECT_EQ(processes.terminate(pid, 1).error(), WinError::InvalidParameter);
        EXPECT_EQ(processes.requestTermination(pid, 1).error(), WinError::InvalidParameter);
        EXPECT_EQ(processes.isCritical(pid).error(), WinError::InvalidParameter);
    }
    // The process id is the Linux host's own id.
    EXPECT_EQ(processes.currentProcessId(), static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(processes.currentExecutablePath(), std::string("C:\\Rescue\\vlqscan.exe"));
}

// Runs the test body in a time zone, restoring the host's afterwards.
class OfflineClockTest : public ::testing::Test {
  protected:
    // TZ is kept as found, or nullopt when unset, so TearDown can unset it again rather than leave
    // an empty value.
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // setenv is followed by tzset, so the C library's local-time conversions take up the new zone
    // at once.
    static void zone(const char* tz) {
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    std::optional<std::string> saved_;
    OfflineClock clock_;
};

TEST_F(OfflineClockTest, FileTimesInLocalTime) {
    // 2019-04-17 18:40:00.250 UTC.
    const std::uint64_t fileTime = 132000000000000000ULL + 2500000;
    // POSIX TZ offsets are positive west of UTC. "XYZ-2" is two hours ahead (20:40) and "XYZ+10"
    // ten hours behind (08:40).
    const std::pair<const char*, DateTime> cases[] = {
        {"UTC0", {2019, 4, 17, 18, 40, 0, 250}},
        {"XYZ-2", {2019, 4, 17, 20, 40, 0, 250}},
        {"XYZ+10", {2019, 4, 17, 8, 40, 0, 250}},
    };
    for (const auto& [tz, expected] : cases) {
        SCOPED_TRACE(tz);
        zone(tz);
        auto local = clock_.localTimeOf(fileTime);
        ASSERT_TRUE(local);
        EXPECT_EQ(local->year, expected.year);
        EXPECT_EQ(local->month, expected.month);
        EXPECT_EQ(local->day, expected.day);
        EXPECT_EQ(local->hour, expected.hour);
        EXPECT_EQ(local->minute, expected.minute);
        EXPECT_EQ(local->second, expected.second);
        EXPECT_EQ(local->millisecond, expected.millisecond);
    }
    // A file time with its top bit set is refused rather than converted.
    EXPECT_FALSE(clock_.localTimeOf(0x8000000000000000ULL));
}

TEST_F(OfflineClockTest, NowIsTheHostsTime) {
    // Under UTC0 local time and universal time agree, so the comparison holds whichever of them
    // now() reports.
    zone("UTC0");
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // 116444736000000000 counts the 100 ns steps from 1601 to 1970. Microseconds since 1970, times
    // 10, add the rest.
    const std::uint64_t fileTime =
        116444736000000000ULL +
        static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(since).count()) *
            10;
    const auto host = Clock::fileTimeOfDateTime(clock_.now());
    ASSERT_TRUE(host);
    const std::uint64_t gap = *host > fileTime ? *host - fileTime : fileTime - *host;
    // Five seconds, 5 × 10^7 steps, are allowed between the two readings.
    EXPECT_LT(gap, 5ULL * 10000000) << "100 ns steps apart";
}

TEST_F(OfflineClockTest, TicksMoveOnWithSleeps) {
    const std::uint64_t before = clock_.tickCount();
    const auto started = std::chrono::steady_clock::now();
    // sleep and tickCount work in milliseconds. After a 30 ms sleep the count must have moved at
    // least 30, and less than 5000.
    clock_.sleep(30);
    const auto slept = std::chrono::steady_clock::now() - started;
    const std::uint64_t after = clock_.tickCount();
    EXPECT_GE(slept, std::chrono::milliseconds(30));
    EXPECT_GE(after - before, 30u);
    EXPECT_LT(after - before, 5000u);
}

TEST(OfflineInternet, NeverGoesOnline) {
    OfflineInternet net;
    // open and crackUrl fail with CannotConnect, so no session ever starts.
    EXPECT_EQ(net.open("agent").error(), NetError::CannotConnect);
    EXPECT_EQ(net.crackUrl("http://example.invalid/x").error(), NetError::CannotConnect);
    // Any handle value will do, since none is ever issued. Every call that takes one answers
    // InvalidHandle.
    const NetHandle h = 0x100;
    EXPECT_EQ(net.connect(h, "example.invalid", 80, "", "").error(), WinError::InvalidHandle);
    EXPECT_EQ(net.openRequest(h, "GET", "/", true).error(), WinError::InvalidHandle);
    EXPECT_EQ(net.sendRequest(h, "", "").error(), WinError::InvalidHandle);
    EXPECT_EQ(net.queryInfo(h, HttpInfo::StatusCode).error(), WinError::InvalidHandle);
    char buffer[4];
    EXPECT_EQ(net.read(h, buffer, sizeof buffer).error(), WinError::InvalidHandle);
    EXPECT_EQ(net.setFilePointer(h, 10).error(), WinError::InvalidHandle);
    EXPECT_EQ(net.queryOption(h, NetOption::ConnectTimeout).error(), WinError::InvalidHandle);
    EXPECT_EQ(net.setOption(h, NetOption::ConnectTimeout, 5).error(), WinError::InvalidHandle);
    EXPECT_EQ(net.close(h).error(), WinError::InvalidHandle);
    // errorText knows both the internet error codes and the general ones.
    EXPECT_EQ(net.errorText(NetError::CannotConnect),
              "A connection with the server could not be established");
    EXPECT_EQ(net.errorText(WinError::AccessDenied), "Access is denied.");
    // An unknown code gives empty text.
    EXPECT_EQ(net.errorText(99999), "");
}

} // namespace
} // namespace vq
