#pragma once
// Why an object is left alone whatever an alert names, and the mark its
// alert carries in the list, the log and the console scanner's output.

#include <string_view>

namespace vq {

enum class Protection {
    None,
    OwnFile,         // the program's own file or folder
    SystemFile,      // a protected system file
    SystemFolder,    // a protected system folder
    CriticalProcess, // a process Windows marks critical
};

// True for the objects of Windows (not the program's own, which keep their
// existing handling).
inline bool isSystemProtection(Protection p) {
    return p == Protection::SystemFile || p == Protection::SystemFolder ||
           p == Protection::CriticalProcess;
}

// "protected system file, not changed" ...; "" for None.
std::string_view ProtectionMark(Protection p);

// The word the console scanner's JSON gives: "none", "own-file",
// "system-file", "system-folder", "critical-process".
std::string_view ProtectionName(Protection p);

} // namespace vq
