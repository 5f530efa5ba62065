#pragma once
// The drive scan: whole drives searched for copies of the files the last
// scan detected (same size, same MD5), each copy added as an alert of its
// own without a line.

#include "engine/scan_state.h"
#include "engine/scan_view.h"

#include <string>
#include <vector>

namespace vq {

class Files;

// Message texts the drive scan uses.
namespace DriveScanMessage {
inline constexpr std::size_t Scanning = 7;        // ": Scanning, please wait..."
inline constexpr std::size_t Checking = 16;       // "Checking "
inline constexpr std::size_t DangerousFound = 17; // " Dangerous files have been found ..."
inline constexpr std::size_t ClickFix = 18;       // "Click on "Fix" button ..."
inline constexpr std::size_t YouHave = 19;        // "You have "
inline constexpr std::size_t Alert = 21;          // "Alert"
inline constexpr std::size_t Aborted = 29;        // "Scan process aborted."
inline constexpr std::size_t Finished = 30;       // "Scan process finished."
inline constexpr std::size_t DangerousFiles = 98; // " dangerous files in your computer ..."
inline constexpr std::size_t AbortLog = 99;       // " Scan process abort."
} // namespace DriveScanMessage

// Walks each root ("C:\", in order) for copies of the plain file alerts.
// The caller has reset ScanAborted; the walk stops when it is set. It shows
// its own header line while it runs, so ListIndex stays true. Junctions and
// symbolic links are not followed, so a loop in the file system ends.
void ScanDrivesForCopies(Files& files, ScanState& state, ScanView& view,
                         const std::vector<std::string>& drives);

} // namespace vq
