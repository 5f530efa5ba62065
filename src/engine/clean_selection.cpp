#include "engine/clean_selection.h"

#include "base/ansi_text.h"
#include "engine/scan_view.h"

namespace vq {

bool HasOwnLine(const TFileList& alert) {
    return !alert.IsFolder && !alert.IsSubfolder && !alert.IsCopy && !alert.IsFolderFile &&
           alert.ListIndex != -1;
}

namespace {

// The alert's line in the list: a detected file's or an infected folder's.
bool hasLine(const TFileList& alert) {
    return HasOwnLine(alert) || (alert.IsFolder && alert.ListIndex != -1);
}

} // namespace

bool AlertSelected(const TFileList& alert, const AlertList& alerts, ScanView& view) {
    if (alert.IsFolder || alert.IsSubfolder) return false;
    return FollowsTickedLines(alert, alerts, view);
}

bool FollowsTickedLines(const TFileList& alert, const AlertList& alerts, ScanView& view) {
    // Origins always lie before their alert, so the walk ends.
    for (const TFileList* at = &alert;;) {
        if (hasLine(*at) && !view.alertLineChecked(at->ListIndex)) return false;
        if (at->Origin < 0 || static_cast<std::size_t>(at->Origin) >= alerts.size()) return true;
        at = &alerts[static_cast<std::size_t>(at->Origin)];
    }
}

bool IsLockedThreat(std::string_view threatName) {
    return containsText(threatName, "lock:");
}

} // namespace vq
