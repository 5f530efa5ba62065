#include "engine/clean_selection.h"

#include "base/ansi_text.h"
#include "engine/scan_view.h"

namespace vq {

bool HasOwnLine(const TFileList& alert) {
    return !alert.IsFolder && !alert.IsSubfolder && !alert.IsCopy && !alert.IsFolderFile &&
           alert.ListIndex != -1;
}

bool AlertSelected(const TFileList& alert, ScanView& view) {
    if (alert.IsFolder || alert.IsSubfolder) return false;
    if (HasOwnLine(alert)) return view.alertLineChecked(alert.ListIndex);
    return true;
}

bool IsLockedThreat(std::string_view threatName) {
    return containsText(threatName, "lock:");
}

} // namespace vq
