#pragma once
// The report manager's delete: end the file's processes and its service,
// clear its attributes and delete it, again and again while it stays, for up
// to ReportDeleteLimitSeconds on the machine's clock.

#include <cstdint>
#include <functional>
#include <string>

namespace vq {

class Machine;

// The tries on one file stop once it took longer than this.
inline constexpr double ReportDeleteLimitSeconds = 4.0;
// The pause, with the windows pumped, before each further try.
inline constexpr std::uint32_t ReportDeletePauseMs = 10;

struct ReportDeleteSetup {
    Machine& machine;
    // Ends with a backslash: "RegBase.rgk" lies there, and nothing in it or
    // below it (nor the running executable) is ever deleted.
    std::string programFolder;
    // Keeps the windows alive between tries.
    std::function<void()> pump{};
    // Stops the service whose path starts with the given path (any case).
    std::function<void(const std::string& path)> stopService{};
};

// True when the file is gone afterwards (also when it was never there);
// false at once for the program's own files and protected system objects,
// and no critical process is ended.
// `removeReferences`: the start-up values that name the file are removed
// after the first try.
bool DeleteWithRetry(ReportDeleteSetup& setup, const std::string& path, bool removeReferences);

} // namespace vq
