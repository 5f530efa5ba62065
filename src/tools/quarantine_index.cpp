#include "tools/quarantine_index.h"

namespace vq {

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
        entries.push_back({field(0), field(1), field(2), field(3), field(4)});
    }
    return entries;
}

std::string FormatQuarantineIndex(const std::vector<TQFileList>& entries) {
    std::string text;
    for (const TQFileList& e : entries)
        for (const std::string* line :
             {&e.FileName, &e.QuarantineFile, &e.Task, &e.Added, &e.Extra})
            text += *line + "\r\n";
    return text;
}

} // namespace vq
