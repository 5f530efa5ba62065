#include "vlqdb_source_text.h"

#include "engine/threat_database.h"

#include <cstddef>

namespace vq::vlqdb {

namespace {

// Calls `onLine(number, line, last)` for each CR LF line until it returns a
// message.
template <class OnLine> std::optional<std::string> eachLine(std::string_view text, OnLine onLine) {
    std::size_t number = 1;
    for (std::size_t start = 0; start < text.size(); ++number) {
        const std::size_t end = text.find("\r\n", start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        const bool last = stop + 2 >= text.size();
        if (auto problem = onLine(number, text.substr(start, stop - start), last)) return problem;
        start = stop + 2;
    }
    return std::nullopt;
}

std::string at(std::size_t number) {
    return "line " + std::to_string(number) + ": ";
}

} // namespace

std::optional<std::string> NormaliseLineEnds(std::string_view text, std::string& error) {
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    std::size_t line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 >= text.size() || text[i + 1] != '\n') {
                error = at(line) + "a CR that is not followed by LF";
                return std::nullopt;
            }
            continue;
        }
        if (c == '\n') {
            result += "\r\n";
            ++line;
            continue;
        }
        result += c;
    }
    if (!result.empty() && !result.ends_with("\r\n")) result += "\r\n";
    return result;
}

std::optional<std::string> CheckDatabaseSource(std::string_view text) {
    if (auto problem = CheckDatabaseLayout(text)) return *problem;
    return eachLine(
        text,
        [](std::size_t number, std::string_view line, bool last) -> std::optional<std::string> {
            if (line.size() > MaxDatabaseLineLength)
                return at(number) + "longer than " + std::to_string(MaxDatabaseLineLength) +
                       " characters";
            if (line.find('\0') != std::string_view::npos) return at(number) + "holds a NUL byte";
            if (line == DatabaseEndMark && !last)
                return at(number) + "\"_end\" before the end would hide the lines after it";
            return std::nullopt;
        });
}

std::optional<std::string> CheckLanguageSource(std::string_view text) {
    bool begin = false;
    auto problem = eachLine(
        text, [&](std::size_t number, std::string_view line, bool) -> std::optional<std::string> {
            if (line.size() >= 255) return at(number) + "255 characters or longer";
            if (line == "begin():") begin = true;
            return std::nullopt;
        });
    if (problem) return problem;
    if (!begin) return "no line \"begin():\"";
    return std::nullopt;
}

} // namespace vq::vlqdb
