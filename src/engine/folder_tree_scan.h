#pragma once
// An infected folder's contents as alerts: each file (with its MD5) and,
// when recursive, each subfolder and what it holds. These alerts have no
// line of their own; they go wherever the folder's alert goes.

#include "engine/scan_state.h"
#include "engine/scan_view.h"

#include <functional>
#include <string>

namespace vq {

class Files;

// Deeper than any folder tree a path of at most 260 characters holds.
inline constexpr int MaxWalkDepth = 128;

// Adds a FolderFile alert per file and, when `recursive`, a Subfolder alert
// per folder whose name does not start with "." and walks it; a junction or
// symbolic link gets its alert but is not followed. Each follows from the folder's alert when it has one. A path
// `skip` answers true for gets no alert and, a folder, is not walked.
// Every file is counted and logged, one detected before as well (its alert
// stays one); a file that cannot be read gets no alert, is not counted and
// is logged as one that cannot be opened. False when the folder cannot be
// listed.
bool ScanFolderTree(Files& files, ScanState& state, ScanView& view, const std::string& folder,
                    const std::string& threatName, bool recursive,
                    const std::function<bool(const std::string& path)>& skip = {});

} // namespace vq
