#include "tools/quarantine_index.h"

#include "base/hex_text.h"

#include <utility>

namespace vq {

namespace {

constexpr char CopyMd5Separator = '|';

// The fifth line: Extra, then the copy's MD5 when there is one. Older
// builds read the whole line as Extra, and an Extra that ends in what looks
// like a separator and an MD5 gives the same line back when written again.
void splitFifthLine(const std::string& line, TQFileList& entry) {
    const std::size_t at = line.rfind(CopyMd5Separator);
    const std::string md5 = at == std::string::npos ? std::string() : line.substr(at + 1);
    if (md5.size() == 32 && hexBytes(md5)) {
        entry.Extra = line.substr(0, at);
        entry.CopyMd5 = md5;
    } else {
        entry.Extra = line;
    }
}

std::string fifthLine(const TQFileList& entry) {
    return entry.CopyMd5.empty() ? entry.Extra : entry.Extra + CopyMd5Separator + entry.CopyMd5;
}

} // namespace

std::vector<TQFileList> ParseQuarantineIndex(std::string_view text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) { // each turn moves past a line end
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    std::vector<TQFileList> entries;
    for (std::size_t i = 0; i < lines.size(); i += 5) {
        auto field = [&](std::size_t n) { return i + n < lines.size() ? lines[i + n] : ""; };
        TQFileList entry{field(0), field(1), field(2), field(3), "", ""};
        splitFifthLine(field(4), entry);
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string FormatQuarantineIndex(const std::vector<TQFileList>& entries) {
    std::string text;
    for (const TQFileList& e : entries) {
        for (const std::string* line : {&e.FileName, &e.QuarantineFile, &e.Task, &e.Added})
            text += *line + "\r\n";
        text += fifthLine(e) + "\r\n";
    }
    return text;
}

} // namespace vq
