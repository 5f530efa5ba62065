#pragma once
// The file system as the program sees it: Windows paths (drive letters,
// backslashes, names compared without case), attributes and time stamps.
// Operations never throw; a call that can fail returns its value or the
// Windows error code (result.h).

#include "platform/win_error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace vq {

// File attribute bits, as Windows numbers them.
namespace FileAttr {
inline constexpr std::uint32_t ReadOnly = 0x1;
inline constexpr std::uint32_t Hidden = 0x2;
inline constexpr std::uint32_t System = 0x4;
inline constexpr std::uint32_t Directory = 0x10;
inline constexpr std::uint32_t Archive = 0x20;
inline constexpr std::uint32_t Normal = 0x80;
// A junction or symbolic link: walks do not follow it.
inline constexpr std::uint32_t ReparsePoint = 0x400;
} // namespace FileAttr

// Time stamps are FILETIME values: 100 ns steps since 1601-01-01 UTC.
using FileTime = std::uint64_t;

// What Windows keeps about a file or folder, read in one call.
struct FileInfo {
    std::uint32_t attributes = 0;
    std::uint64_t size = 0; // 0 for a folder
    FileTime created = 0;
    FileTime lastAccess = 0;
    FileTime lastWrite = 0;
    bool isDirectory() const { return (attributes & FileAttr::Directory) != 0; }
};

// An entry of a folder listing: its facts as the listing gives them.
struct FoundFile : FileInfo {
    std::string name; // the name alone, in its stored case
};

enum class DriveType : std::uint32_t {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// A file opened for reading in chunks (large files are never loaded whole).
class FileReader {
  public:
    virtual ~FileReader() = default;
    virtual Result<std::uint64_t> size() const = 0;
    // Reads up to `count` bytes; 0 at the end.
    virtual Result<std::size_t> read(char* buffer, std::size_t count) = 0;
};

// A file opened for reading and writing at a position (in-place coding,
// block copies, a report written line by line). Closed when destroyed.
class FileStream : public FileReader {
  public:
    virtual Result<std::uint64_t> position() const = 0;
    // Moves the position; beyond the end is allowed (a later write extends the file).
    virtual Status seek(std::uint64_t offset) = 0;
    // Writes all `count` bytes at the position; on a write fault some bytes
    // may have been written.
    virtual Status write(const char* data, std::size_t count) = 0;
    Status write(std::string_view data) { return write(data.data(), data.size()); }
    // Cuts the file at the position.
    virtual Status truncate() = 0;
    // Pushes written data to the disk.
    virtual Status flush() = 0;
};

enum class OpenMode {
    ReadWrite,   // an existing file, position 0
    CreateWrite, // created or truncated, position 0
    Append,      // opened or created, position at the end
};

class Files {
  public:
    virtual ~Files() = default;

    // Whole-file read into `data` (left alone on failure).
    virtual Status readFile(const std::string& path, std::string& data) = 0;
    // Opened with read and write sharing (another program may write meanwhile).
    virtual Result<std::unique_ptr<FileReader>> openRead(const std::string& path) = 0;
    // Other programs may read the file while the stream is open.
    virtual Result<std::unique_ptr<FileStream>> openStream(const std::string& path,
                                                           OpenMode mode) = 0;
    // Creates or truncates the file.
    virtual Status writeFile(const std::string& path, std::string_view data) = 0;
    // Writes a temporary file beside the target, then replaces the target in
    // one step: a failure leaves the old file whole.
    virtual Status writeFileAtomic(const std::string& path, std::string_view data) = 0;
    virtual Status appendFile(const std::string& path, std::string_view data) = 0;

    // Attributes, size and the three times of a file or folder in one call.
    virtual Result<FileInfo> info(const std::string& path) = 0;
    virtual Status setAttributes(const std::string& path, std::uint32_t attributes) = 0;

    virtual Status deleteFile(const std::string& path) = 0; // fails on read-only files
    virtual Status moveFile(const std::string& from, const std::string& to,
                            bool replaceExisting) = 0;
    virtual Status copyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
    virtual Status createDirectory(const std::string& path) = 0; // one level
    virtual Status removeDirectory(const std::string& path) = 0; // empty folders only
    // Asks Windows to delete the file when it next starts (the session
    // manager's pending list, in HKLM): AccessDenied without administrator
    // rights, FileNotFound when there is no such file. The file stays until then.
    virtual Status deleteOnReboot(const std::string& path) = 0;

    // Calls `onFile` for every entry matching `pattern` (a folder plus a name
    // with "*" and "?", e.g. "C:\dir\*.exe"), "." and ".." included as
    // Windows gives them, until it returns false. FileNotFound when nothing
    // matched, PathNotFound when the folder is missing; a failure after some
    // entries were given ends the walk with its code.
    virtual Status findFiles(const std::string& pattern,
                             const std::function<bool(const FoundFile&)>& onFile) = 0;

    virtual Result<std::vector<std::string>> logicalDrives() = 0; // "C:\", "D:\" ...
    // NoRootDir for a root that is no drive: the call itself cannot fail.
    virtual DriveType driveType(const std::string& root) = 0;

    // The folder that relative paths start from, with no trailing backslash
    // except for a drive root ("C:\").
    virtual Result<std::string> currentDirectory() = 0;

    // Conveniences over the calls above.
    // A file / a folder is there; false as well when it cannot be asked
    // (callers that must know why ask info()).
    bool fileExists(const std::string& path);
    bool directoryExists(const std::string& path);
    Result<std::uint64_t> fileSize(const std::string& path);
    Result<std::uint32_t> attributes(const std::string& path);
    Result<FileTime> lastWriteTime(const std::string& path);
    // One folder listing in one pass: every entry of `pattern` but "." and
    // "..", with its facts, at most `limit` of them. Nothing matching is an
    // empty list; a missing or unreadable folder is a failure.
    Result<std::vector<FoundFile>> listFiles(const std::string& pattern,
                                             std::size_t limit = 1000000);
    // Creates the folder and every missing parent; succeeds when it exists afterwards.
    Status createDirectories(const std::string& path);
    // Reads the whole file (the caller shows "Cannot open file " + path on failure).
    Result<std::string> readAll(const std::string& path);
};

} // namespace vq
