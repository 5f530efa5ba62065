#pragma once
// The quarantine index "Quarantine.info": five lines per entry, CR LF, no
// header, count or separator line. The fifth line holds the caller's text
// and, after a "|", the MD5 of the bytes coded into the copy; entries
// written by earlier builds have the caller's text only.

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
    // The MD5 of the bytes the copy was made of (32 lower-case digits),
    // written on the fifth line after Extra; "" for earlier builds' entries.
    std::string CopyMd5;

    bool operator==(const TQFileList&) const = default;
};

// Reads the entries of an index text: lines end with CR LF (a lone LF is
// taken too); an entry cut short at the end gets empty fields.
std::vector<TQFileList> ParseQuarantineIndex(std::string_view text);

// The index text of `entries`, every line ended by CR LF.
std::string FormatQuarantineIndex(const std::vector<TQFileList>& entries);

} // namespace vq
