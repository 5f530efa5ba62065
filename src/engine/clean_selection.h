#pragma once
// Which alerts the cleaner and the quarantine loop act on: the detected
// files whose lines the user left ticked, and every file alert without a
// line of its own (files inside an infected folder, copies). Folders are
// left to the cleaner's folder pass.

#include "engine/file_alerts.h"

#include <string_view>

namespace vq {

class ScanView;

// A plain detected file with a line in the alert list.
bool HasOwnLine(const TFileList& alert);
// The selection rule; `view` answers the check marks of the lines.
bool AlertSelected(const TFileList& alert, ScanView& view);
// "lock:" anywhere in the threat name (any case): not cleanable, not quarantined.
bool IsLockedThreat(std::string_view threatName);

} // namespace vq
