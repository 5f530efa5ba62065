#pragma once
// The tick counter and the local time from kernel32.

#include "platform/clock.h"

#include <windows.h>

#include <mutex>
#include <optional>

namespace vq {

class Win32Clock : public Clock {
  public:
    Win32Clock();
    std::uint64_t tickCount() override;
    DateTime now() override;
    void sleep(std::uint32_t milliseconds) override;
    std::optional<DateTime> localTimeOf(std::uint64_t fileTime) override;

  private:
    using TickCount64Fn = ULONGLONG(WINAPI*)();
    // Systems before Vista have only the 32-bit counter, which wraps after
    // 49.7 days: its wraps are counted here.
    TickCount64Fn tickCount64_ = nullptr;
    std::mutex wrapMutex_;
    DWORD lastTick_ = 0;
    std::uint64_t wraps_ = 0;
};

} // namespace vq
