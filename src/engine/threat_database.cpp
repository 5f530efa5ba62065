/*
 * Turns stored database bytes into text and back, checks that a text has the layout that reading
 * and merging depend on, and reads it line by line. A file is deciphered and, when it starts as a
 * bzip2 stream, decompressed; ThreatDatabase then holds that text and a read position.
 * PeekDatabaseLine computes each line without moving; ReadDatabaseLine and ReadDatabaseEntryLine
 * advance the position. Updates are spliced in by header and body offsets once both texts pass the
 * layout checks, and saving writes the text ciphered but uncompressed.
 */
#include "engine/threat_database.h"

#include "base/ansi_text.h"
#include "engine/database_bzip2.h"
#include "engine/database_cipher.h"
#include "platform/files.h"

#include <algorithm>

namespace vq {

namespace {

// The reader looks this far ahead for the CR that ends a line.
constexpr std::size_t ReadWindow = MaxDatabaseLineLength + 1;

std::optional<std::string> decodeInPlace(std::string bytes, std::string* problem) {
    auto* data = reinterpret_cast<unsigned char*>(bytes.data());
    // Deciphers in place over the whole buffer, so the same string is then tested for a compressed
    // stream and returned.
    DecipherBytes(data, bytes.size(), data, DatabaseCipherKey(), bytes.size());
    // Not a compressed stream: the deciphered bytes are the text itself, as
    // saved after updates. One that starts as a stream must decompress whole:
    // damaged binary data read as text would name files and processes.
    if (!StartsAsBzip2Stream(bytes)) return bytes;
    return Bzip2Decompress(bytes, problem);
}

// Nothing when the bytes decoded into the database; else why not, and the
// database is left empty.
std::optional<std::string> loadDecoded(ThreatDatabase& database, std::string bytes) {
    // Receives the decompressor's reason, which is passed back to the caller's message.
    std::string problem;
    auto text = decodeInPlace(std::move(bytes), &problem);
    if (!text) {
        // A failed decode empties the database rather than keeping old or partial text.
        database.clear();
        return problem;
    }
    database.assign(std::move(*text));
    return std::nullopt;
}

} // namespace

std::optional<std::string> DecodeDatabaseFile(std::string_view fileBytes, std::string* problem) {
    return decodeInPlace(std::string(fileBytes), problem);
}

std::optional<std::string> EncodeDatabaseFile(std::string_view text, bool compress) {
    // Unlike loading, the caller chooses here; without compression this cannot fail.
    if (!compress) return CipherText(text);
    const auto packed = Bzip2Compress(text);
    if (!packed) return std::nullopt;
    return CipherText(*packed);
}

std::optional<std::string> CheckDatabaseLayout(std::string_view text) {
    // The minimum is 35 header bytes plus the 6 bytes of "_end\r\n", so 41.
    if (text.size() < DatabaseHeaderBytes + DatabaseEndLine.size())
        return "the text is too short for a header line and the final \"_end\" line";
    const std::size_t lineEnd = text.find_first_of("\r\n");
    // The first CR or LF must sit at offset 33 and be followed by LF, so "V\n" or a 34-character
    // header is refused.
    if (lineEnd != DatabaseHeaderWidth || text.substr(DatabaseHeaderWidth, 2) != "\r\n")
        return "the header line is not exactly 33 characters followed by CR LF";
    // The byte before "_end\r\n" must be LF, so "_end" starts its own line and a line like "x_end"
    // does not count.
    if (!text.ends_with(DatabaseEndLine) || text[text.size() - DatabaseEndLine.size() - 1] != '\n')
        return "the text does not end with the line \"_end\" and CR LF";
    return std::nullopt;
}

std::optional<std::string> CheckDatabaseLines(std::string_view text) {
    if (auto problem = CheckDatabaseLayout(text)) return problem;
    const auto at = [](std::size_t number) { return "line " + std::to_string(number) + ": "; };
    return forEachCrLfLine(
        text,
        [&](std::size_t number, std::string_view line, bool last) -> std::optional<std::string> {
            if (line.size() > MaxDatabaseLineLength)
                return at(number) + "longer than " + std::to_string(MaxDatabaseLineLength) +
                       " characters";
            if (line.find('\0') != std::string_view::npos) return at(number) + "holds a NUL byte";
            // A mid-text "_end" line would make the reader stop there and hide the rest.
            if (line == DatabaseEndMark && !last)
                return at(number) + "\"_end\" before the end would hide the lines after it";
            return std::nullopt;
        });
}

DatabaseResult LoadDatabaseBytes(ThreatDatabase& database, std::string_view fileBytes) {
    if (auto problem = loadDecoded(database, std::string(fileBytes)))
        return DatabaseResult::failure("The database cannot be read: " + *problem);
    return DatabaseResult::success();
}

DatabaseResult LoadThreatDatabase(ThreatDatabase& database, Files& files, const std::string& path) {
    std::string bytes;
    // A failed read returns before loadDecoded, so the database keeps its content.
    if (!files.readFile(path, bytes)) return DatabaseResult::failure("Cannot open file " + path);
    if (auto problem = loadDecoded(database, std::move(bytes)))
        return DatabaseResult::failure("Cannot read file " + path + ": " + *problem);
    return DatabaseResult::success();
}

DatabaseLine PeekDatabaseLine(const ThreatDatabase& database, std::size_t start) {
    const std::string& text = database.text();
    // At or past the end, the answer is "_end" with the position pinned to the end.
    if (start >= text.size()) return {std::string(DatabaseEndMark), text.size()};

    // Only up to 255 bytes ahead count; a CR further away marks an over-long line.
    const std::size_t window = std::min(ReadWindow, text.size() - start);
    const std::size_t cr = text.find('\r', start);
    std::string line;
    std::size_t next = text.size();
    // Example: "ABC\r\n_end\r\n" from 0 finds CR at 3, so the line is "ABC" and the next position
    // is 5; from 5 the next position is 11, the text size, so "_end" comes back.
    if (cr != std::string::npos && cr - start < window) {
        line = text.substr(start, cr - start);
        next = cr + 2;
    } else if (start + window < text.size()) {
        // Over-long line: skip it whole rather than read a cut-off target.
        if (cr != std::string::npos) next = cr + 2;
    }
    // The data ends without CR (line stays unread) or the line is the last.
    if (next >= text.size()) return {std::string(DatabaseEndMark), text.size()};
    return {std::move(line), next};
}

std::string ReadDatabaseLine(ThreatDatabase& database) {
    // The position only ever moves through Peek's answer, which setPosition clamps to the text
    // size.
    DatabaseLine line = PeekDatabaseLine(database, database.position());
    database.setPosition(line.next);
    return std::move(line.text);
}

std::string DatabaseVersionLine(const ThreatDatabase& database) {
    // Peeks from 0 instead of reading, so a scan's position is untouched.
    return PeekDatabaseLine(database, 0).text;
}

std::string ReadDatabaseEntryLine(ThreatDatabase& database,
                                  const std::function<void(const SectionMarker&)>& onMarker) {
    std::string line = ReadDatabaseLine(database);
    // Each root is tried once, in that order, so consecutive marker lines are consumed only in
    // that order and the line left over is returned.
    for (DatabaseRoot root : SectionMarkerOrder) {
        const auto marker = MatchSectionMarker(line, root);
        if (!marker) continue;
        if (onMarker) onMarker(*marker);
        line = ReadDatabaseLine(database);
    }
    return line;
}

DatabaseResult MergeDatabaseText(ThreatDatabase& database, std::string_view updateText,
                                 const std::function<void()>& processMessages) {
    // The update is checked line by line, the database only for layout, so nothing is assigned
    // unless both pass.
    if (auto problem = CheckDatabaseLines(updateText))
        return DatabaseResult::failure("The update is refused: " + *problem + ".");
    if (auto problem = CheckDatabaseLayout(database.text()))
        return DatabaseResult::failure("The database cannot take updates: " + *problem + ".");

    const std::int64_t behindCr = FindTextInStream("\r", updateText, 0, processMessages);
    // After the layout checks the first CR is at 33, so behindCr is 34 and body is 35, the header
    // size.
    const auto body = static_cast<std::size_t>(behindCr) + 1; // behind the LF
    const std::string& old = database.text();

    std::string merged;
    merged.reserve(old.size() + updateText.size());
    // Result: the update's header, the database's lines without its final "_end\r\n", then the
    // update's lines including its own "_end\r\n", so exactly one end line stays.
    merged.append(updateText.substr(0, DatabaseHeaderBytes));
    merged.append(old, DatabaseHeaderBytes,
                  old.size() - DatabaseHeaderBytes - DatabaseEndLine.size());
    merged.append(updateText.substr(body));
    database.assign(std::move(merged));
    return DatabaseResult::success();
}

DatabaseResult MergeDatabaseUpdate(ThreatDatabase& database, Files& files, const std::string& path,
                                   const std::function<void()>& processMessages) {
    std::string bytes;
    if (!files.readFile(path, bytes)) return DatabaseResult::failure("Cannot open file " + path);
    // Only deciphered, with no decompression step as in DecodeDatabaseFile.
    return MergeDatabaseText(database, DecipherText(bytes), processMessages);
}

DatabaseResult SaveThreatDatabase(const ThreatDatabase& database, Files& files,
                                  const std::string& path) {
    // Uncompressed encoding always produces bytes, so a failure here comes from the write.
    const auto bytes = EncodeDatabaseFile(database.text(), false);
    if (!bytes || !files.writeFileAtomic(path, *bytes))
        return DatabaseResult::failure("Cannot write file " + path);
    return DatabaseResult::success();
}

} // namespace vq
