#pragma once
// The host's clock, for a program that runs on Linux: a monotonic counter,
// and the host's local time (its time zone, not the installation's).

#include "platform/clock.h"

namespace vq {

class OfflineClock : public Clock {
  public:
    // Milliseconds of the monotonic clock (since the host started, as
    // Windows counts from its start).
    std::uint64_t tickCount() override;
    DateTime now() override;
    void sleep(std::uint32_t milliseconds) override;
    // A FILETIME in the host's local time; nullopt before 1970 or when the
    // host cannot convert it.
    std::optional<DateTime> localTimeOf(std::uint64_t fileTime) override;
};

} // namespace vq
