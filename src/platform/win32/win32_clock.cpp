/*
 * Supplies the tick counter, the local time and sleeping for the clock interface. The constructor
 * looks up GetTickCount64 once. When that function is missing, tickCount widens the 32-bit counter
 * by counting wraps under a mutex. sleep measures its wait with tickCount and tops it up when it
 * ends early.
 */
#include "platform/win32/win32_clock.h"

#include "platform/win32/proc_address.h"

namespace vq {

Win32Clock::Win32Clock() {
    tickCount64_ = procAddress<TickCount64Fn>(GetModuleHandleA("kernel32.dll"), "GetTickCount64");
    lastTick_ = GetTickCount();
}

std::uint64_t Win32Clock::tickCount() {
    if (tickCount64_) return tickCount64_();
    std::lock_guard<std::mutex> lock(wrapMutex_);
    const DWORD tick = GetTickCount();
    // A reading smaller than the last means the 32-bit counter wrapped: with last 0xFFFFFF00 and
    // now 0x10, wraps_ becomes 1 and the result is (1 << 32) | 0x10.
    if (tick < lastTick_) ++wraps_;
    lastTick_ = tick;
    return (wraps_ << 32) | tick;
}

namespace {

DateTime dateTimeOf(const SYSTEMTIME& st) {
    DateTime t;
    t.year = st.wYear;
    t.month = st.wMonth;
    t.day = st.wDay;
    t.hour = st.wHour;
    t.minute = st.wMinute;
    t.second = st.wSecond;
    t.millisecond = st.wMilliseconds;
    return t;
}

} // namespace

DateTime Win32Clock::now() {
    SYSTEMTIME st{};
    GetLocalTime(&st);
    return dateTimeOf(st);
}

void Win32Clock::sleep(std::uint32_t milliseconds) {
    const std::uint64_t start = tickCount();
    Sleep(milliseconds);
    // The counter moves in steps of 10 to 16 ms: a caller timing a wait with
    // it must see the whole wait.
    for (int step = 0; step < 100 && tickCount() - start < milliseconds; ++step)
        Sleep(1);
}

std::optional<DateTime> Win32Clock::localTimeOf(std::uint64_t fileTime) {
    FILETIME utc{static_cast<DWORD>(fileTime & 0xFFFFFFFFu), static_cast<DWORD>(fileTime >> 32)};
    FILETIME local{};
    SYSTEMTIME st{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st))
        return std::nullopt;
    return dateTimeOf(st);
}

} // namespace vq
