/*
 * Checks on the texts vlqdb packs, all run on text whose line ends NormaliseLineEnds has made CR
 * LF. CheckDatabaseSource first runs CheckDatabaseLines, then checks each line between the header
 * and the last line with checkEntryLine, so a TAB or a bad hash cannot shift the listing's
 * columns. CheckLanguageSource and UpdateStartWarning look at language and update texts, and
 * LooksLikeText tells a source text from ciphered bytes. Each check returns a message for the
 * problem it reports, or nothing.
 */
#include "vlqdb_source_text.h"

#include "base/ansi_text.h"
#include "engine/database_bzip2.h"
#include "engine/database_line_parser.h"
#include "engine/threat_database.h"

#include <cstddef>

namespace vq::vlqdb {

namespace {

std::string at(std::size_t number) {
    return "line " + std::to_string(number) + ": ";
}

// Only lower-case digits count; an upper-case "A" fails.
bool isMd5Text(std::string_view text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Why an entry or marker line would mislead the scan or the listing.
std::optional<std::string> checkEntryLine(std::string_view line) {
    // A marker line needs only to be free of TAB, since the listing separates its columns with
    // TAB.
    if (auto marker = ParseSectionMarker(line)) {
        if (marker->text.find('\t') != std::string::npos) return "a TAB in the marker's folder";
        return std::nullopt;
    }
    const PreparedEntryLine prepared = PrepareEntryLine(line);
    const std::string_view rest = prepared.line;
    // After PrepareEntryLine a leading "/" opens a hash that needs a closing "/"; an unclosed one
    // shows everything after the first slash in the message.
    if (rest.starts_with('/')) {
        const std::size_t close = rest.find('/', 1);
        const std::string_view hash =
            close == std::string_view::npos ? rest.substr(1) : rest.substr(1, close - 1);
        if (close == std::string_view::npos || !isMd5Text(hash))
            return "the hash \"" + std::string(hash) + "\" is not 32 lower-case hexadecimal digits";
    }
    // Parsed with an empty base folder, so only the line's own text is checked for TABs.
    const DbEntry entry = ParseDatabaseLine(rest, "");
    if (entry.ThreatName.find('\t') != std::string::npos) return "a TAB in the name";
    if (entry.Target.find('\t') != std::string::npos ||
        entry.Folder.find('\t') != std::string::npos)
        return "a TAB in the target";
    return std::nullopt;
}

} // namespace

// Drops each CR that precedes a LF and writes every LF as CR LF, so "a\nb\r\n" and "a\r\nb" both
// become "a\r\nb\r\n"; `line` counts LFs so that a lone CR is reported on its own line.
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
    // A missing final line end is added; an empty text stays empty.
    if (!result.empty() && !result.ends_with("\r\n")) result += "\r\n";
    return result;
}

std::optional<std::string> CheckDatabaseSource(std::string_view text) {
    if (auto problem = CheckDatabaseLines(text)) return *problem;
    return forEachCrLfLine(
        text,
        [](std::size_t number, std::string_view line, bool last) -> std::optional<std::string> {
            if (number == 1 || last) return std::nullopt; // header and "_end"
            if (auto problem = checkEntryLine(line)) return at(number) + *problem;
            return std::nullopt;
        });
}

std::optional<std::string> CheckCompressedSize(std::size_t textSize) {
    // The limit is on the text itself, what decompressing would have to produce.
    if (textSize <= MaxDecompressedDatabaseSize) return std::nullopt;
    return "the text has " + std::to_string(textSize) + " bytes; the program loads at most " +
           std::to_string(MaxDecompressedDatabaseSize) + " bytes of compressed database";
}

std::optional<std::string> UpdateStartWarning(std::string_view text) {
    // The first DatabaseHeaderBytes bytes are taken as the header, so the next line is the
    // update's first body line; a text shorter than the header gets no warning.
    if (text.size() < DatabaseHeaderBytes) return std::nullopt;
    const std::string_view body = text.substr(DatabaseHeaderBytes);
    const std::string_view first = body.substr(0, body.find("\r\n"));
    if (first == DatabaseEndMark || ParseSectionMarker(first)) return std::nullopt;
    return "line 2 is not a section marker: the lines before the update's first marker take the "
           "base folder of the database's last marker";
}

std::optional<std::string> CheckLanguageSource(std::string_view text) {
    bool begin = false;
    auto problem = forEachCrLfLine(
        text, [&](std::size_t number, std::string_view line, bool) -> std::optional<std::string> {
            // A line of 254 characters passes, one of 255 fails.
            if (line.size() >= 255) return at(number) + "255 characters or longer";
            if (line == "begin():") begin = true;
            return std::nullopt;
        });
    if (problem) return problem;
    if (!begin) return "no line \"begin():\"";
    return std::nullopt;
}

bool LooksLikeText(std::string_view data) {
    for (char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        // Any control byte but TAB, CR and LF, such as NUL, marks the data as not text; bytes from
        // 0x7F up still count as text.
        if (byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') return false;
    }
    return true;
}

} // namespace vq::vlqdb
