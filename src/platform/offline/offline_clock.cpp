/*
 * Implements Clock on the host. Tick counts come from the steady clock, and both the wall time and
 * the FILETIME conversions are given in the host's own local zone through localtime_r.
 */
#include "platform/offline/offline_clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace vq {

namespace {

// 100 ns steps from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t UnixEpochFileTime = 116444736000000000ULL;
constexpr std::uint64_t TicksPerSecond = 10000000ULL;

// The steady clock never goes backward when the wall clock is set, which keeps tick differences
// non-negative.
std::int64_t steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<DateTime> localOf(std::time_t seconds, int millisecond) {
    std::tm parts{};
    if (!::localtime_r(&seconds, &parts)) return std::nullopt;
    return DateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                    parts.tm_min,         parts.tm_sec,     millisecond};
}

} // namespace

std::uint64_t OfflineClock::tickCount() {
    return static_cast<std::uint64_t>(steadyMilliseconds());
}

DateTime OfflineClock::now() {
    std::timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    auto local = localOf(ts.tv_sec, static_cast<int>(ts.tv_nsec / 1000000));
    // If localtime_r fails, 1970-01-01 00:00:00.000 is returned.
    return local.value_or(DateTime{1970, 1, 1, 0, 0, 0, 0});
}

void OfflineClock::sleep(std::uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<DateTime> OfflineClock::localTimeOf(std::uint64_t fileTime) {
    // Times before 1970, and values with the top bit set, are refused.
    if (fileTime < UnixEpochFileTime || fileTime >= 0x8000000000000000ULL) return std::nullopt;
    const std::uint64_t since = fileTime - UnixEpochFileTime;
    const auto seconds = static_cast<std::time_t>(since / TicksPerSecond);
    // Example: UnixEpochFileTime + 15,000,000 gives since = 15,000,000, which is 1 second plus
    // 5,000,000 ticks, so millisecond is 500.
    const int millisecond = static_cast<int>(since % TicksPerSecond / 10000);
    return localOf(seconds, millisecond);
}

} // namespace vq
