#pragma once
// The file system as the program sees it: Windows paths (drive letters,
// backslashes, names compared without case), attributes and time stamps.
// Operations never throw; a failed call returns false / nullopt / nullptr and
// leaves a Windows error code in lastError().

#include "platform/win_error.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Last-write times are FILETIME values: 100 ns steps since 1601-01-01 UTC.
using FileTime = std::uint64_t;

struct FoundFile {
    std::string name; // the name alone, in its stored case
    std::uint32_t attributes = 0;
    std::uint64_t size = 0;
    FileTime lastWrite = 0;
    bool isDirectory() const { return (attributes & FileAttr::Directory) != 0; }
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
    virtual std::uint64_t size() const = 0;
    // Reads up to `count` bytes; 0 at the end; nullopt on a read fault.
    virtual std::optional<std::size_t> read(char* buffer, std::size_t count) = 0;
};

// A file opened for reading and writing at a position (in-place coding,
// block copies, a report written line by line). Closed when destroyed.
class FileStream : public FileReader {
  public:
    virtual std::uint64_t position() const = 0;
    // Moves the position; beyond the end is allowed (a later write extends the file).
    virtual bool seek(std::uint64_t offset) = 0;
    // Writes all `count` bytes at the position; false (some bytes may have
    // been written) on a write fault.
    virtual bool write(const char* data, std::size_t count) = 0;
    bool write(std::string_view data) { return write(data.data(), data.size()); }
    // Cuts the file at the position.
    virtual bool truncate() = 0;
    // Pushes written data to the disk.
    virtual bool flush() = 0;
};

enum class OpenMode {
    ReadWrite,   // an existing file, position 0
    CreateWrite, // created or truncated, position 0
    Append,      // opened or created, position at the end
};

class Files {
  public:
    virtual ~Files() = default;

    // Whole-file read. False when the file cannot be opened or read.
    virtual bool readFile(const std::string& path, std::string& data) = 0;
    // Opened with read and write sharing (another program may write meanwhile).
    virtual std::unique_ptr<FileReader> openRead(const std::string& path) = 0;
    // nullptr when the file cannot be opened; other programs may read it meanwhile.
    virtual std::unique_ptr<FileStream> openStream(const std::string& path, OpenMode mode) {
        (void)path;
        (void)mode;
        return nullptr;
    }
    // Creates or truncates the file.
    virtual bool writeFile(const std::string& path, std::string_view data) = 0;
    // Writes a temporary file beside the target, then replaces the target in
    // one step: a failure leaves the old file whole.
    virtual bool writeFileAtomic(const std::string& path, std::string_view data) = 0;
    virtual bool appendFile(const std::string& path, std::string_view data) = 0;

    virtual bool fileExists(const std::string& path) = 0;      // a file, not a folder
    virtual bool directoryExists(const std::string& path) = 0; // a folder
    virtual std::optional<std::uint64_t> fileSize(const std::string& path) = 0;
    virtual std::optional<std::uint32_t> attributes(const std::string& path) = 0;
    virtual bool setAttributes(const std::string& path, std::uint32_t attributes) = 0;
    virtual std::optional<FileTime> lastWriteTime(const std::string& path) = 0;

    virtual bool deleteFile(const std::string& path) = 0; // fails on read-only files
    virtual bool moveFile(const std::string& from, const std::string& to, bool replaceExisting) = 0;
    virtual bool copyFile(const std::string& from, const std::string& to, bool failIfExists) = 0;
    virtual bool createDirectory(const std::string& path) = 0; // one level
    virtual bool removeDirectory(const std::string& path) = 0; // empty folders only

    // Calls `onFile` for every entry matching `pattern` (a folder plus a name
    // with "*" and "?", e.g. "C:\dir\*.exe"), "." and ".." included as
    // Windows gives them, until it returns false. False when nothing matched
    // or the folder cannot be read.
    virtual bool findFiles(const std::string& pattern,
                           const std::function<bool(const FoundFile&)>& onFile) = 0;

    virtual std::vector<std::string> logicalDrives() = 0; // "C:\", "D:\" …
    virtual DriveType driveType(const std::string& root) = 0;

    // Windows error code of the last failed call.
    virtual std::uint32_t lastError() const = 0;

    // The folder that relative paths start from, with no trailing backslash
    // except for a drive root ("C:\").
    virtual std::string currentDirectory() { return {}; }

    // Conveniences over the calls above.
    // Every entry of `pattern` but "." and "..", at most `limit` of them.
    std::vector<FoundFile> listFiles(const std::string& pattern, std::size_t limit = 1000000);
    // Creates the folder and every missing parent; true when it exists afterwards.
    bool createDirectories(const std::string& path);
    // Reads the whole file; nullopt when it cannot be opened or read (the
    // caller shows "Cannot open file " + path).
    std::optional<std::string> readAll(const std::string& path);
};

} // namespace vq
