#pragma once
// A way back for every registry value the program removes: before a value
// goes it is appended to one ".reg" file per run in the program folder's
// "Backups", which "reg import" or a double click in Explorer brings back.
//
// The files are what regedit writes: "Windows Registry Editor Version
// 5.00", UTF-16 little-endian with its byte order mark. The program's ANSI
// texts (names, string data) are written as the Unicode they stand for, so
// "reg import" brings back what a Unicode program reads.

#include "platform/registry.h"
#include "platform/result.h"

#include <string>

namespace vq {

class Clock;
class Files;

// The first line of a backup file, with the blank line after it (before
// it goes to UTF-16).
inline constexpr const char* RegFileHeader = "Windows Registry Editor Version 5.00\r\n\r\n";
// The folder below the program folder that holds the backups.
inline constexpr const char* RegistryBackupFolder = "Backups";

// The key as a ".reg" file must name it so that "reg import" writes to the
// registry it was read from: a key of the 32-bit view of 64-bit Windows
// below HKLM\Software lies in "Software\Wow6432Node".
std::string RegFileKeyPath(RegView view, RootKey root, const std::string& key);

// One value as regedit writes it: the key line, the value line (in the
// value's own type) and a blank line, each ending in CR LF. The text is ANSI
// (it goes to UTF-16 as a whole); string data in hex form is already the
// UTF-16 bytes regedit wants there.
std::string FormatRegValue(RootKey root, const std::string& key, const std::string& name,
                           const RegValue& value);

class RegistryBackup {
  public:
    // `programFolder` ends with a backslash. The file gets its name (the date
    // and time of the first value kept) when the first value is kept.
    RegistryBackup(Files& files, Clock& clock, std::string programFolder);

    // Appends the value as it is now to the run's file, crash-safe. The
    // failure of reading the value or of writing the file: then it must stay.
    // `registry` is the view `view` the value is read from.
    Status keep(Registry& registry, RootKey root, const std::string& key, const std::string& name,
                RegView view = RegView::Own);
    // "" until a value was kept.
    const std::string& path() const { return path_; }

  private:
    Files& files_;
    Clock& clock_;
    std::string folder_;
    std::string path_;
};

// Removes the value once the backup holds it; a value that could not be
// kept stays, with the failure of keeping it.
Status DeleteValueKept(Registry& registry, RegistryBackup& backup, RootKey root,
                       const std::string& key, const std::string& name,
                       RegView view = RegView::Own);

} // namespace vq
