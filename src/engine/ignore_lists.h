#pragma once
// The two ignore lists and their files in the program's folder:
// "FileIgnoreL.fil" (a count, then eight lines per entry: Kind, Path, Text3,
// Text4, Number5, Number6, Flag7, Flag8) and "RegIgnoreL.fil" (a count, then
// six lines per entry: root code, key path, value name, information, value
// data, new-value flag). Flags are "1" or "0"; lines end with CR LF.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class Files;

inline constexpr const char* FileIgnoreListFile = "FileIgnoreL.fil";
inline constexpr const char* RegIgnoreListFile = "RegIgnoreL.fil";
// The kind of an entry added by "Add folder to ignore list".
inline constexpr const char* FolderIgnoreKind = "Folder";

struct TFileIgnoreList {
    std::string Path;
    std::string Kind;
    // Carried between file and memory unchanged.
    std::string Text3;
    std::int32_t Number5 = 0;
    std::int32_t Number6 = 0;
    std::string Text4;
    bool Flag7 = false;
    bool Flag8 = false;
    bool operator==(const TFileIgnoreList&) const = default;
};

struct TRegIgnoreList {
    std::int32_t RootCode = 0;
    std::string KeyPath;
    std::string ValueName;
    std::string Information;
    std::string ValueData;
    bool NewValueFound = false;
    bool operator==(const TRegIgnoreList&) const = default;
};

using FileIgnoreEntryList = std::vector<TFileIgnoreList>;
using RegIgnoreEntryList = std::vector<TRegIgnoreList>;

// Replace `list` by the entries of a file's text. False when the text holds
// no count or ends early, or a number does not parse: the list then keeps
// the entries read before. A flag line other than "1" or "0" takes the value
// of the same flag in the entry before (false in the first).
bool ReadFileIgnoreText(std::string_view text, FileIgnoreEntryList& list);
bool ReadRegIgnoreText(std::string_view text, RegIgnoreEntryList& list);

std::string FileIgnoreText(const FileIgnoreEntryList& list);
std::string RegIgnoreText(const RegIgnoreEntryList& list);

// False when the file cannot be read (the list stays as it was) or its text
// does not read completely.
bool LoadFileIgnoreList(Files& files, const std::string& path, FileIgnoreEntryList& list);
bool LoadRegIgnoreList(Files& files, const std::string& path, RegIgnoreEntryList& list);

// Writes the whole list crash-safe (a failure leaves the old file whole);
// the name's extension is forced to ".fil".
bool SaveFileIgnoreList(Files& files, const std::string& path, const FileIgnoreEntryList& list);
bool SaveRegIgnoreList(Files& files, const std::string& path, const RegIgnoreEntryList& list);

void AddFileIgnoreEntry(FileIgnoreEntryList& list, std::string kind, std::string path,
                        std::string text3, std::string text4, std::int32_t number5,
                        std::int32_t number6, bool flag7, bool flag8);
void AddRegIgnoreEntry(RegIgnoreEntryList& list, std::int32_t rootCode, std::string keyPath,
                       std::string valueName, std::string information, std::string valueData,
                       bool newValueFound);
// The entry of "Add folder to ignore list": the folder followed by ";".
void AddFolderIgnoreEntry(FileIgnoreEntryList& list, const std::string& folder);

// True when 0 <= index < size and the entry was removed.
bool RemoveFileIgnoreEntry(FileIgnoreEntryList& list, int index);
bool RemoveRegIgnoreEntry(RegIgnoreEntryList& list, int index);

} // namespace vq
