#pragma once
// The threat database in memory: the decoded text (header line, entry and
// marker lines, a final "_end" line, all ended by CR LF) with a read
// position, and the operations that load, read, merge and save it.

#include "engine/database_line_parser.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vq {

class Files;

// The header is the version text, exactly this wide, then CR LF.
inline constexpr std::size_t DatabaseHeaderWidth = 33;
inline constexpr std::size_t DatabaseHeaderBytes = DatabaseHeaderWidth + 2;
// The last line; the reader also answers it when nothing is left.
inline constexpr std::string_view DatabaseEndMark = "_end";
inline constexpr std::string_view DatabaseEndLine = "_end\r\n";
// Lines are at most this long before their CR.
inline constexpr std::size_t MaxDatabaseLineLength = 254;

class ThreatDatabase {
  public:
    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }
    std::size_t position() const { return position_; }
    // Clamped to the end of the text.
    void setPosition(std::size_t position) {
        position_ = position < text_.size() ? position : text_.size();
    }
    // Replaces the text; the position goes back to 0.
    void assign(std::string text) {
        text_ = std::move(text);
        position_ = 0;
    }
    void clear() { assign({}); }

  private:
    std::string text_;
    std::size_t position_ = 0;
};

// Outcome of the operations that touch files or can refuse their input.
struct DatabaseResult {
    bool ok = false;
    std::string error; // for the message box when !ok
    explicit operator bool() const { return ok; }
    static DatabaseResult success() { return {true, {}}; }
    static DatabaseResult failure(std::string text) { return {false, std::move(text)}; }
};

// --- Layers --------------------------------------------------------------

// A file's bytes as stored (ciphered; inside, compressed or plain) to text.
// Deciphered bytes that start as a compressed stream must decompress whole:
// nothing, with the reason in `problem` when given, when they do not. Bytes
// that are not compressed at all are the text itself, as saved after updates.
std::optional<std::string> DecodeDatabaseFile(std::string_view fileBytes,
                                              std::string* problem = nullptr);
// Text to file bytes: ciphered, compressed first when `compress` (a full
// download); without it, the form saved after updates and used by "Upd.dat".
// Nothing only when compression fails.
std::optional<std::string> EncodeDatabaseFile(std::string_view text, bool compress);

// Nothing when `text` has the layout the merge relies on (a 33-character
// header line, a final "_end" line, CR LF ends); else why not.
std::optional<std::string> CheckDatabaseLayout(std::string_view text);
// Nothing when, besides the layout, every line fits the format: at most
// MaxDatabaseLineLength characters, no NUL byte, no "_end" line before the
// last (it would hide every line after it). Else why not, with the line number.
std::optional<std::string> CheckDatabaseLines(std::string_view text);

// --- Loading -------------------------------------------------------------

// Replaces the content by the decoded file bytes; position 0. Bytes that do
// not decode (see DecodeDatabaseFile) leave the database empty and fail.
DatabaseResult LoadDatabaseBytes(ThreatDatabase& database, std::string_view fileBytes);
// Reads the file and loads it. A file that cannot be read fails with
// "Cannot open file " + path and leaves the database as it was; one whose
// compressed data is damaged fails with "Cannot read file " + path + ": " and
// the reason, and leaves the database empty.
DatabaseResult LoadThreatDatabase(ThreatDatabase& database, Files& files, const std::string& path);

// --- Reading -------------------------------------------------------------

// The next line, the position moved behind its CR LF. "_end" when the line
// reaches the end of the text or nothing is left. A line longer than
// MaxDatabaseLineLength is skipped whole and read as an empty line.
std::string ReadDatabaseLine(ThreatDatabase& database);

// What ReadDatabaseLine would answer from `position`, and the position it
// would move to; the database itself is left alone.
struct DatabaseLine {
    std::string text;
    std::size_t next = 0;
};
DatabaseLine PeekDatabaseLine(const ThreatDatabase& database, std::size_t position);

// The first line as the reader answers it from position 0 ("_end" for an
// empty database or one holding only its header). It never moves the read
// position, so a scan reading the database meanwhile goes on where it was.
// Reading text in memory cannot fail, so there is no error answer.
std::string DatabaseVersionLine(const ThreatDatabase& database);

// The next line as the quick scan treats it: marker lines are consumed in
// SectionMarkerOrder (each reported to `onMarker`) and the line after them is
// returned. "_end" at the end.
std::string ReadDatabaseEntryLine(ThreatDatabase& database,
                                  const std::function<void(const SectionMarker&)>& onMarker);

// --- Updates and saving --------------------------------------------------

// Offset just behind the first case-insensitive match of `text` at or after
// `start` (-1 means 0), or -1. Calls `processMessages` (may be empty) at
// each step.
std::int64_t FindTextInStream(std::string_view text, std::string_view stream, std::int64_t start,
                              const std::function<void()>& processMessages = {});

// Merges one deciphered update text: its header replaces the database's,
// its lines go before the database's final "_end". Refused, with the
// database unchanged, when either text lacks the layout CheckDatabaseLayout
// asks for.
DatabaseResult MergeDatabaseText(ThreatDatabase& database, std::string_view updateText,
                                 const std::function<void()>& processMessages = {});
// Reads, deciphers and merges an update file ("Upd.dat").
DatabaseResult MergeDatabaseUpdate(ThreatDatabase& database, Files& files, const std::string& path,
                                   const std::function<void()>& processMessages = {});

// Writes the ciphered text, without compression, replacing the file in one
// step: a failure leaves the old file whole.
DatabaseResult SaveThreatDatabase(const ThreatDatabase& database, Files& files,
                                  const std::string& path);

} // namespace vq
