#pragma once
// Which alerts the cleaner and the quarantine loop act on: the detected
// files whose lines the user left ticked, and the file alerts without a
// line of their own (files inside an infected folder, copies) whose folder
// or original the user left ticked. Folders are left to the cleaner's
// folder pass, which asks FollowsTickedLines.

#include "engine/file_alerts.h"

#include <string_view>

namespace vq {

class ScanView;

// A plain detected file with a line in the alert list.
bool HasOwnLine(const TFileList& alert);
// The selection rule for files; `view` answers the check marks of the lines.
bool AlertSelected(const TFileList& alert, const AlertList& alerts, ScanView& view);
// The alert's own line, if any, and the line of every alert it follows
// from are ticked (a file or folder without any line counts as ticked).
bool FollowsTickedLines(const TFileList& alert, const AlertList& alerts, ScanView& view);
// "lock:" anywhere in the threat name (any case): not cleanable, not quarantined.
bool IsLockedThreat(std::string_view threatName);

} // namespace vq
