/*
 * Finds the autostart lines of an INI file in the Windows folder and switches one off or on by
 * rewriting that line. forEachLine splits the text and keeps each line's own end, so
 * rewriteIniLine can rebuild the file byte for byte. listed gives the trimmed, lower-cased form
 * that both the reader and the rewrite compare. readIniAutostarts and ChangeLine both find the
 * file through iniPath and read it whole through Files.
 */
#include "system/ini_autostarts.h"

#include "base/ansi_text.h"
#include "platform/files.h"
#include "platform/system_info.h"

#include <optional>

namespace vq {

namespace {

// Calls `onLine(line, end)` for each line with its own line end ("\r\n",
// "\n" or "" for a last line without one).
template <class OnLine> void forEachLine(std::string_view text, OnLine onLine) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t lf = text.find('\n', start);
        std::size_t stop = lf == std::string_view::npos ? text.size() : lf;
        std::size_t next = lf == std::string_view::npos ? text.size() : lf + 1;
        // A '\r' leaves the line only when a '\n' follows it, so "a\r\nb\r" gives "a" with end
        // "\r\n", then "b\r" with end "".
        if (stop > start && text[stop - 1] == '\r' && lf != std::string_view::npos) --stop;
        onLine(text.substr(start, stop - start), text.substr(stop, next - stop));
        start = next;
    }
}

std::string listed(std::string_view line) {
    return asciiLowerCase(trim(line));
}

std::optional<std::string> iniPath(SystemInfo& system, const std::string& fileName) {
    const std::string windows = system.windowsFolder().valueOr("");
    if (windows.empty()) return std::nullopt;
    return includeTrailingBackslash(windows) + fileName;
}

} // namespace

std::vector<IniAutostart> iniAutostarts(std::string_view text) {
    std::vector<IniAutostart> lines;
    forEachLine(text, [&](std::string_view raw, std::string_view) {
        std::string line = listed(raw);
        for (const char* word : {"load", "run", "device"}) {
            const std::string commented = std::string(";") + word;
            // The prefix test has no word boundary, so "loader=x" counts as an active load line,
            // while "; load=x", with a blank after ';', matches nothing.
            if (line.starts_with(word)) {
                lines.push_back({std::move(line), true});
                return;
            }
            if (line.starts_with(commented)) {
                lines.push_back({std::move(line), false});
                return;
            }
        }
    });
    return lines;
}

std::string rewriteIniLine(std::string_view text, const std::string& oldLine,
                           const std::string& newLine) {
    std::string out;
    out.reserve(text.size() + newLine.size());
    forEachLine(text, [&](std::string_view line, std::string_view end) {
        // Every matching line is replaced, not only the first, so oldLine has to be given in its
        // listed form.
        if (listed(line) == oldLine)
            out += newLine;
        else
            out += line;
        out += end;
    });
    return out;
}

IniResult readIniAutostarts(Files& files, SystemInfo& system, const std::string& fileName,
                            std::vector<IniAutostart>& lines, std::uint32_t* error) {
    lines.clear();
    if (error != nullptr) *error = 0;
    const std::optional<std::string> path = iniPath(system, fileName);
    if (!path) return IniResult::NoWindowsFolder;
    std::string text;
    if (const Status read = files.readFile(*path, text); !read) {
        const std::uint32_t code = read.error();
        // A missing file or folder is read as a file with no lines, and error stays 0.
        if (code == WinError::FileNotFound || code == WinError::PathNotFound)
            return IniResult::Done;
        if (error != nullptr) *error = code;
        return IniResult::Unreadable;
    }
    lines = iniAutostarts(text);
    return IniResult::Done;
}

IniResult ChangeLine(Files& files, SystemInfo& system, const std::string& fileName,
                     const std::string& oldLine, const std::string& newLine) {
    const std::optional<std::string> path = iniPath(system, fileName);
    if (!path) return IniResult::NoWindowsFolder;
    std::string text;
    // Unlike the read, a missing file counts as Unreadable here, and nothing is written.
    if (!files.readFile(*path, text)) return IniResult::Unreadable;
    return files.writeFileAtomic(*path, rewriteIniLine(text, oldLine, newLine)).ok()
               ? IniResult::Done
               : IniResult::WriteFailed;
}

} // namespace vq
