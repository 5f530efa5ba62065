#pragma once
// The report manager's delete: keep a coded copy in the quarantine, end the
// file's processes and its service, clear its attributes and delete it,
// again and again while it stays, for up to ReportDeleteLimitSeconds on the
// machine's clock.

#include "engine/alert_quarantine.h"
#include "engine/protection.h"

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
    // Keeps the copy that makes the delete undoable; without it nothing is
    // deleted.
    QuarantineAdd keepCopy{};
};

// The quarantine's task name for what the report manager deletes.
inline constexpr const char* ReportManagerTask = "Report Manager";

enum class ReportDeleteResult {
    Deleted, // gone afterwards (also when it was never there)
    Refused, // the program's own file or a protected system object
    NotKept, // no copy could be kept in the quarantine: left as it is
    Stays,   // still there when the tries ran out
};

// Why the report manager may not delete, or schedule the delete of, `path`
// (the row's path or where it really lies): the program's own file, a
// protected system file or folder, or the image of a critical process
// (CriticalProcess); Protection::None when it may.
Protection ReportDeleteRefusal(ReportDeleteSetup& setup, const std::string& path);

// Ends only the processes that run the file itself, never a critical one.
// `removeReferences`: the start-up values that name the file are removed
// (kept in the ".reg" backup) after the first try. A refused file is left
// alone and `refusal`, when given, gets why.
ReportDeleteResult DeleteWithRetry(ReportDeleteSetup& setup, const std::string& path,
                                   bool removeReferences, Protection* refusal = nullptr);

// The copy "Delete on reboot" keeps before it schedules a delete: true when
// the quarantine holds the file (or it is not there).
bool KeepReportCopy(ReportDeleteSetup& setup, const std::string& path);

} // namespace vq
