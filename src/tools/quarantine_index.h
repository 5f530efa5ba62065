#pragma once
// The quarantine index "Quarantine.info": five lines per entry, CR LF, no
// header, count or separator line.

#include <string>
#include <string_view>
#include <vector>

namespace vq {

// One quarantined file, in the order of its five index lines.
struct TQFileList {
    std::string FileName;       // the source path as it was added
    std::string QuarantineFile; // the coded copy (its file name names the copy)
    std::string Task;           // "Unknown" or the alert's threat name
    std::string Added;          // short date + ", " + long time
    std::string Extra;          // empty or the alert's MD5

    bool operator==(const TQFileList&) const = default;
};

// Reads the entries of an index text: lines end with CR LF (a lone LF is
// taken too); an entry cut short at the end gets empty fields.
std::vector<TQFileList> ParseQuarantineIndex(std::string_view text);

// The index text of `entries`, every line ended by CR LF.
std::string FormatQuarantineIndex(const std::vector<TQFileList>& entries);

} // namespace vq
