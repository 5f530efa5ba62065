/*
 * Builds waiting on top of the abstract request and state calls. start and stop first send their
 * request, then waitWhilePending polls state() until the service leaves the pending state, and
 * finally check the state it settled in. A refused request or a failed state query is handed back
 * with its own code.
 */
#include "platform/services.h"

namespace vq {

Result<ServiceState> Services::waitWhilePending(const std::string& keyName, ServiceState pending,
                                                const ServiceWait& wait) {
    const std::uint64_t started = wait.clock.tickCount();
    // A pollMs of 0 is read as 1 ms, so the division below never divides by zero.
    const std::uint32_t poll = wait.pollMs ? wait.pollMs : 1;
    // The time limit ends the loop; the count only guards a clock that stands still.
    const std::uint64_t mostPolls = wait.timeoutMs / poll + 2;
    // With the defaults of 30000 ms and 100 ms, this allows 30000 / 100 + 2 = 302 polls.
    for (std::uint64_t n = 0; n < mostPolls; ++n) {
        Result<ServiceState> now = state(keyName);
        // A failed query returns at once with its own code, and so does any state other than
        // `pending`.
        if (!now || *now != pending) return now;
        if (wait.betweenPolls) wait.betweenPolls();
        if (wait.giveUp && wait.giveUp()) break;
        if (wait.clock.tickCount() - started >= wait.timeoutMs) break;
        wait.clock.sleep(poll);
    }
    return Failure{WinError::ServiceRequestTimeout};
}

Status Services::start(const std::string& keyName, const ServiceWait& wait) {
    if (Status sent = requestStart(keyName); !sent) return sent;
    auto settled = waitWhilePending(keyName, ServiceState::StartPending, wait);
    if (!settled) return settled.failure();
    // For example, a service that settles in Stopped after StartPending fails here.
    if (*settled != ServiceState::Running) return Failure{WinError::ServiceNotActive};
    return succeeded();
}

Status Services::stop(const std::string& keyName, const ServiceWait& wait) {
    if (Status sent = requestStop(keyName); !sent) return sent;
    auto settled = waitWhilePending(keyName, ServiceState::StopPending, wait);
    if (!settled) return settled.failure();
    if (*settled != ServiceState::Stopped) return Failure{WinError::ServiceCannotAcceptControl};
    return succeeded();
}

} // namespace vq
