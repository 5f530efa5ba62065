/*
 * Adds alerts for the contents of an infected folder. Each readable file becomes a FolderFile
 * alert with its MD5 and is counted and logged. Each subfolder becomes a Subfolder alert and, when
 * recursive, is walked in turn. All of these alerts take the folder's own alert index as their
 * origin, and one time text stamps every log line of the walk.
 */
#include "engine/folder_tree_scan.h"

#include "base/ansi_text.h"
#include "engine/alert_lines.h"
#include "engine/file_md5.h"
#include "platform/files.h"

#include <vector>

namespace vq {

namespace {

// Entries of one folder, at most this many.
constexpr std::size_t MaxFolderEntries = 1000000;

bool walk(Files& files, ScanState& state, ScanView& view, const std::string& time,
          const std::string& folderPath, const std::string& threatName, bool recursive,
          std::int32_t origin, int depth, const std::function<bool(const std::string&)>& skip) {
    const std::string folder = includeTrailingBackslash(folderPath);
    const auto entries = files.listFiles(folder + "*.*", MaxFolderEntries);
    // Only a failed listing returns false; the caller ignores the result of a nested walk.
    if (!entries) return false;

    for (const FoundFile& entry : *entries) {
        const std::string path = folder + entry.name;
        if (skip && skip(path)) continue;
        if (!entry.isDirectory()) {
            const std::string md5 = FileMd5Hex(files, path);
            // An unreadable file is logged, but it gets no alert and is not counted.
            if (md5.empty()) {
                view.log(CannotOpenLogLine(view, time, path));
                continue;
            }
            // A file detected before is counted and logged again; its alert stays one.
            (void)state.FileAlerts.AddFileAlert(path, threatName, md5, AlertKind::FolderFile, -1,
                                                Protection::None, origin);
            ++state.AlertCount;
            view.log(InfectedFileLogLine(view, time, threatName, path));
        } else if (recursive && !entry.name.starts_with(".")) {
            // The subfolder gets its alert even when it is a link or lies too deep to enter.
            state.FileAlerts.AddFileAlert(path, threatName, "", AlertKind::Subfolder, -1,
                                          Protection::None, origin);
            const bool link = (entry.attributes & FileAttr::ReparsePoint) != 0;
            if (!link && depth + 1 < MaxWalkDepth)
                walk(files, state, view, time, path, threatName, recursive, origin, depth + 1,
                     skip);
        }
    }
    return true;
}

} // namespace

bool ScanFolderTree(Files& files, ScanState& state, ScanView& view, const std::string& folder,
                    const std::string& threatName, bool recursive,
                    const std::function<bool(const std::string& path)>& skip) {
    // Everything inside follows from the folder's own alert.
    const std::int32_t origin = state.FileAlerts.indexOf(folder);
    // The time text is read once, so the whole walk logs the same time; origin is -1 when the
    // folder has no alert.
    return walk(files, state, view, view.timeText(), folder, threatName, recursive, origin, 0,
                skip);
}

} // namespace vq
