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
class ProtectedObjects;

// Walks each root ("C:\", in order) for copies of the plain file alerts.
// The caller has reset ScanAborted; the walk stops when it is set. It shows
// its own header line while it runs, so ListIndex stays true. Junctions and
// symbolic links are not followed, so a loop in the file system ends.
// A file of a detected file's size that cannot be read is logged as one that
// cannot be opened.
// With a `guard`, a copy that is a protected system file is added and logged
// with its mark (the fix then leaves it alone).
void ScanDrivesForCopies(Files& files, ScanState& state, ScanView& view,
                         const std::vector<std::string>& drives, ProtectedObjects* guard = nullptr);

} // namespace vq
