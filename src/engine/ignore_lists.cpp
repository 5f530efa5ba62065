/*
 * Converts the file and registry ignore lists between their line text and vectors, and loads,
 * saves and edits them. Reading goes through one LineCursor: readBlocks takes the leading count,
 * then calls a per-entry reader that pulls that entry's lines in file order. Each reader must
 * therefore take exactly as many lines as the matching writer emits. The writers put the list size
 * first and each entry's fields in that same order, so a saved list reads back equal. Load reads
 * the whole file before parsing; save builds the whole text and hands it to an atomic write.
 */
#include "engine/ignore_lists.h"

#include "base/ansi_text.h"
#include "base/text_lines.h"
#include "platform/files.h"

#include <optional>
#include <utility>

namespace vq {

namespace {

// The lines of a list's text, read one after the other.
class LineCursor {
  public:
    explicit LineCursor(std::string_view text) : lines_(textLines(text)) {}
    // Each call consumes one line; nullopt only once every line has been taken.
    std::optional<std::string> text() {
        if (next_ >= lines_.size()) return std::nullopt;
        return std::string(lines_[next_++]);
    }
    // The line is consumed whether or not it parses, so a failed number leaves the cursor past it.
    std::optional<int> number() {
        if (next_ >= lines_.size()) return std::nullopt;
        return decimalNumber(lines_[next_++]);
    }
    // "1" and "0" set the flag; any other line leaves it as it was.
    bool flag(bool& value) {
        // False only when no line is left; an unrecognised line still counts as read.
        const std::optional<std::string> line = text();
        if (!line) return false;
        if (*line == "1") value = true;
        if (*line == "0") value = false;
        return true;
    }

  private:
    std::vector<std::string_view> lines_;
    // Index of the next line to hand out; it only ever grows.
    std::size_t next_ = 0;
};

// Every line, the last included, ends in CR LF.
void addLine(std::string& out, std::string_view line) {
    out += line;
    out += "\r\n";
}

const char* flagText(bool flag) {
    return flag ? "1" : "0";
}

template <class Entries, class ReadOne>
bool readBlocks(std::string_view text, Entries& list, ReadOne readOne) {
    LineCursor lines(text);
    // A missing or unparsable count fails before the list is touched, so the caller's entries
    // stay.
    const std::optional<int> count = lines.number();
    if (!count) return false;
    // Cleared only after the count parsed; a count of zero or below yields an empty list and true.
    list.clear();
    // Each block takes lines, so the count is never trusted beyond the text.
    for (int block = 0; block < *count; ++block) {
        // Built fresh per block and appended only after the reader succeeds, so a half-read entry
        // is never added.
        typename Entries::value_type entry;
        if (!readOne(lines, entry)) return false;
        list.push_back(std::move(entry));
    }
    return true;
}

template <class Entries, class Read>
bool loadList(Files& files, const std::string& path, Entries& list, Read read) {
    std::string text;
    // A failed read returns before parsing, leaving the list unchanged.
    if (!files.readFile(path, text)) return false;
    return read(text, list);
}

std::string withFilExtension(const std::string& path) {
    return changeFileExt(path, ".fil");
}

} // namespace

bool ReadFileIgnoreText(std::string_view text, FileIgnoreEntryList& list) {
    // These outlive each call of the block reader, which is how an entry inherits the previous
    // entry's flags.
    bool flag7 = false;
    bool flag8 = false;
    return readBlocks(text, list, [&](LineCursor& lines, TFileIgnoreList& entry) {
        // Each field is read only when the one before it was, so the first missing line stops the
        // chain; Kind comes before Path in the file although the struct declares Path first.
        auto kind = lines.text();
        auto path = kind ? lines.text() : std::nullopt;
        auto text3 = path ? lines.text() : std::nullopt;
        auto text4 = text3 ? lines.text() : std::nullopt;
        auto number5 = text4 ? lines.number() : std::nullopt;
        auto number6 = number5 ? lines.number() : std::nullopt;
        // The flags are read only after Number6 parsed; short-circuiting stops at the first
        // missing line.
        if (!number6 || !lines.flag(flag7) || !lines.flag(flag8)) return false;
        entry = {.Path = *path,
                 .Kind = *kind,
                 .Text3 = *text3,
                 .Number5 = *number5,
                 .Number6 = *number6,
                 .Text4 = *text4,
                 .Flag7 = flag7,
                 .Flag8 = flag8};
        return true;
    });
}

bool ReadRegIgnoreText(std::string_view text, RegIgnoreEntryList& list) {
    bool found = false;
    return readBlocks(text, list, [&](LineCursor& lines, TRegIgnoreList& entry) {
        // The root code is the block's first line and must parse as a number, or the block fails.
        auto code = lines.number();
        auto key = code ? lines.text() : std::nullopt;
        auto name = key ? lines.text() : std::nullopt;
        auto information = name ? lines.text() : std::nullopt;
        auto data = information ? lines.text() : std::nullopt;
        if (!data || !lines.flag(found)) return false;
        entry = {.RootCode = *code,
                 .KeyPath = *key,
                 .ValueName = *name,
                 .Information = *information,
                 .ValueData = *data,
                 .NewValueFound = found};
        return true;
    });
}

std::string FileIgnoreText(const FileIgnoreEntryList& list) {
    std::string out;
    // The count line is the list size, which readBlocks takes as the number of blocks to read.
    addLine(out, intToStr(static_cast<long long>(list.size())));
    for (const TFileIgnoreList& e : list) {
        // Same order as ReadFileIgnoreText reads: Kind, Path, Text3, Text4, then the two numbers
        // and the two flags.
        for (std::string_view line : {std::string_view(e.Kind), std::string_view(e.Path),
                                      std::string_view(e.Text3), std::string_view(e.Text4)})
            addLine(out, line);
        addLine(out, intToStr(e.Number5));
        addLine(out, intToStr(e.Number6));
        addLine(out, flagText(e.Flag7));
        addLine(out, flagText(e.Flag8));
    }
    return out;
}

std::string RegIgnoreText(const RegIgnoreEntryList& list) {
    std::string out;
    addLine(out, intToStr(static_cast<long long>(list.size())));
    for (const TRegIgnoreList& e : list) {
        // Root code first, then the four texts and the flag, matching ReadRegIgnoreText.
        addLine(out, intToStr(e.RootCode));
        for (std::string_view line :
             {std::string_view(e.KeyPath), std::string_view(e.ValueName),
              std::string_view(e.Information), std::string_view(e.ValueData)})
            addLine(out, line);
        addLine(out, flagText(e.NewValueFound));
    }
    return out;
}

bool LoadFileIgnoreList(Files& files, const std::string& path, FileIgnoreEntryList& list) {
    return loadList(files, path, list, ReadFileIgnoreText);
}

bool LoadRegIgnoreList(Files& files, const std::string& path, RegIgnoreEntryList& list) {
    return loadList(files, path, list, ReadRegIgnoreText);
}

bool SaveFileIgnoreList(Files& files, const std::string& path, const FileIgnoreEntryList& list) {
    // The text is built in full before writing; the result only reports whether the atomic write
    // succeeded.
    return files.writeFileAtomic(withFilExtension(path), FileIgnoreText(list)).ok();
}

bool SaveRegIgnoreList(Files& files, const std::string& path, const RegIgnoreEntryList& list) {
    return files.writeFileAtomic(withFilExtension(path), RegIgnoreText(list)).ok();
}

void AddFileIgnoreEntry(FileIgnoreEntryList& list, std::string kind, std::string path,
                        std::string text3, std::string text4, std::int32_t number5,
                        std::int32_t number6, bool flag7, bool flag8) {
    // The arguments go into the entry in struct order, not parameter order.
    list.push_back({.Path = std::move(path),
                    .Kind = std::move(kind),
                    .Text3 = std::move(text3),
                    .Number5 = number5,
                    .Number6 = number6,
                    .Text4 = std::move(text4),
                    .Flag7 = flag7,
                    .Flag8 = flag8});
}

void AddRegIgnoreEntry(RegIgnoreEntryList& list, std::int32_t rootCode, std::string keyPath,
                       std::string valueName, std::string information, std::string valueData,
                       bool newValueFound) {
    list.push_back({.RootCode = rootCode,
                    .KeyPath = std::move(keyPath),
                    .ValueName = std::move(valueName),
                    .Information = std::move(information),
                    .ValueData = std::move(valueData),
                    .NewValueFound = newValueFound});
}

void AddFolderIgnoreEntry(FileIgnoreEntryList& list, const std::string& folder) {
    // Example: folder "C:\Tools" gives Kind "Folder", Path "C:\Tools;", empty texts, zero numbers,
    // Flag7 false and Flag8 true; a one-entry list saved this way is the nine lines "1", "Folder",
    // "C:\Tools;", "", "", "0", "0", "0", "1".
    AddFileIgnoreEntry(list, FolderIgnoreKind, folder + ";", "", "", 0, 0, false, true);
}

bool RemoveFileIgnoreEntry(FileIgnoreEntryList& list, int index) {
    // The negative check comes first, so the cast to size_t cannot turn -1 into a huge index;
    // valid indices run from 0 to size minus 1.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
    list.erase(list.begin() + index);
    return true;
}

bool RemoveRegIgnoreEntry(RegIgnoreEntryList& list, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return false;
    list.erase(list.begin() + index);
    return true;
}

} // namespace vq
