/*
 * Builds the alert list's lines and log lines. AddAlertWithLine records a file or folder alert in
 * the scan state, adds its line to the view and logs it. The suffix and log-line helpers are
 * shared with the other passes. The header line added when a scan starts must be removed when it
 * ends, so that list indices match line numbers.
 */
#include "engine/alert_lines.h"

#include "engine/message_ids.h"

namespace vq {

bool AddAlertWithLine(ScanState& state, ScanView& view, const std::string& time,
                      const std::string& path, const std::string& threatName,
                      const std::string& md5, AlertKind kind, bool headerShown,
                      Protection protection, bool heuristic) {
    // Checked first, so a duplicate path changes neither the alert list, the count nor the log.
    if (state.FileAlerts.HasFileAlert(path)) return false;
    const int lines = view.alertLineCount();
    const int listIndex = headerShown ? lines - 1 : lines;
    const bool folder = kind == AlertKind::Folder;
    // A folder alert keeps no MD5.
    state.FileAlerts.AddFileAlert(path, threatName, folder ? std::string() : md5,
                                  folder ? AlertKind::Folder : AlertKind::File, listIndex,
                                  protection, -1, heuristic);
    const std::string name = AlertDisplayName(threatName);
    const std::string line = view.text(Msg::InfectedWith) + name + ProtectedLineSuffix(protection);
    if (heuristic)
        view.addUncheckedAlertLine(line);
    else
        view.addAlertLine(line);
    ++state.AlertCount;
    if (folder)
        view.log(time + view.text(Msg::InfectedDirectory) + path + ProtectedLogSuffix(protection));
    else
        view.log(InfectedFileLogLine(view, time, name, path) + ProtectedLogSuffix(protection));
    return true;
}

std::string ProtectedLineSuffix(Protection protection) {
    if (protection == Protection::None) return std::string();
    return " (" + std::string(ProtectionMark(protection)) + ")";
}

std::string ProtectedLogSuffix(Protection protection) {
    if (protection == Protection::None) return std::string();
    return " - " + std::string(ProtectionMark(protection));
}

void AddScanHeaderLine(ScanView& view) {
    view.addHeaderLine(view.text(Msg::Scanning));
}

void RemoveScanHeaderLine(ScanView& view) {
    if (view.alertLineCount() > 0) view.deleteAlertLine(0);
}

std::string InfectedFileLogLine(ScanView& view, const std::string& time,
                                const std::string& displayName, const std::string& path) {
    return time + view.text(Msg::InfectedFile) + displayName + ") " + path;
}

std::string CannotOpenLogLine(ScanView& view, const std::string& time, const std::string& path) {
    return time + view.text(Msg::CannotOpenFile) + path + ") " + path;
}

} // namespace vq
