/*
 * Carries out the Files calls with the ANSI Win32 file functions and turns each failed call
 * straight into a Failure holding the thread's error code. Calls that write to, replace or create
 * over a file first check its attributes through refusedFile and then open it with CreateFileA.
 * Streams hand the handle to Win32FileStream, and whole-buffer writes go through writeWhole.
 */
#include "platform/win32/win32_files.h"

#include "base/ansi_text.h"
#include "platform/read_whole.h"
#include "platform/win32/file_stream.h"
#include "platform/win32/growing_text.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handle.h"

#include <windows.h>

namespace vq {

namespace {

// A folder with more entries than this is not a folder we can walk sensibly.
constexpr std::size_t kMaxFolderEntries = 10'000'000;

// Joins the two 32-bit halves: high 1 and low 5 give 0x100000005. toSize does the same for sizes.
FileTime toFileTime(const FILETIME& ft) {
    return (static_cast<FileTime>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

std::uint64_t toSize(DWORD high, DWORD low) {
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

ScopedHandle openForReading(const std::string& path) {
    // Others may keep reading and writing (log files); a writer that shares
    // nothing makes this fail with a sharing violation, as it should.
    return ScopedHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// Windows refuses to open a read-only file for writing or to replace it, and
// to create over a hidden or system file; Wine, above all with root rights,
// does not always, so the attributes are checked here as well: AccessDenied
// when `path` is a file carrying one of the bits in `refused`.
Status refusedFile(const std::string& path, std::uint32_t refused) {
    const DWORD attrs = GetFileAttributesA(path.c_str());
    // A missing path or a folder passes, so the open that follows reports its own error; only an
    // existing file that carries a refused bit is turned away.
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY) ||
        !(attrs & refused))
        return succeeded();
    return Failure{ERROR_ACCESS_DENIED};
}

Status readOnlyFile(const std::string& path) {
    return refusedFile(path, FileAttr::ReadOnly);
}

// Creating over a hidden or system file is refused too, unless the call
// repeats those attributes (we never do).
Status notRecreatable(const std::string& path) {
    return refusedFile(path, FileAttr::ReadOnly | FileAttr::Hidden | FileAttr::System);
}

// A rename that only changes case goes through a free name beside the file:
// Wine takes the new name for the existing file and leaves the old case.
Status renameCaseOnly(const std::string& from, const std::string& to) {
    // Each candidate name is the source name plus .~vq, this process id, a dash and a number from
    // 0 to 99; names already taken are skipped.
    const std::string base = from + ".~vq" + intToStr(GetCurrentProcessId()) + "-";
    for (int n = 0; n < 100; ++n) {
        const std::string step = base + intToStr(n);
        if (GetFileAttributesA(step.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        if (!MoveFileExA(from.c_str(), step.c_str(), 0)) return lastFailure();
        if (MoveFileExA(step.c_str(), to.c_str(), 0)) return succeeded();
        const Failure failure = lastFailure();
        // The second move failed: the file is moved back under its old name, and the error of the
        // second move is returned, not that of the move back.
        MoveFileExA(step.c_str(), from.c_str(), 0);
        return failure;
    }
    return Failure{ERROR_ALREADY_EXISTS};
}

} // namespace

Status Win32Files::readFile(const std::string& path, std::string& data) {
    auto reader = openRead(path);
    if (!reader) return reader.failure();
    return ReadWhole(**reader, data);
}

Result<std::unique_ptr<FileReader>> Win32Files::openRead(const std::string& path) {
    ScopedHandle file = openForReading(path);
    if (!file.valid()) return lastFailure();
    std::unique_ptr<FileReader> reader = std::make_unique<Win32FileStream>(std::move(file));
    return reader;
}

Result<std::unique_ptr<FileStream>> Win32Files::openStream(const std::string& path, OpenMode mode) {
    // Any mode other than CreateWrite and Append opens only an existing file. CreateWrite creates
    // the file or empties it, and Append opens it or creates it.
    DWORD disposition = OPEN_EXISTING;
    if (mode == OpenMode::CreateWrite) disposition = CREATE_ALWAYS;
    if (mode == OpenMode::Append) disposition = OPEN_ALWAYS;
    // Only CreateWrite also refuses hidden and system files, because only it recreates the file.
    const Status allowed =
        mode == OpenMode::CreateWrite ? notRecreatable(path) : readOnlyFile(path);
    if (!allowed) return allowed.failure();
    // Others may read while the stream is open, but they may not write.
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return lastFailure();
    auto stream = std::make_unique<Win32FileStream>(std::move(file));
    if (mode == OpenMode::Append) {
        // Append moves to the end once. When that seek fails, the function returns and the stream
        // is destroyed, which closes its handle.
        if (Status atEnd = stream->seekToEnd(); !atEnd) return atEnd.failure();
    }
    std::unique_ptr<FileStream> opened = std::move(stream);
    return opened;
}

Status Win32Files::writeFile(const std::string& path, std::string_view data) {
    if (Status allowed = notRecreatable(path); !allowed) return allowed;
    // CREATE_ALWAYS empties an existing file before writeWhole runs, so a write that fails leaves
    // the file short.
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return lastFailure();
    return writeWhole(file.get(), data.data(), data.size());
}

Status Win32Files::writeFileAtomic(const std::string& path, std::string_view data) {
    // The temporary file lives in the target's folder, so the replace is a
    // rename on one volume.
    const std::string folder = path.find_first_of("\\:") == std::string::npos
                                   ? std::string(1, '.')
                                   : extractFilePath(path);
    // Only the read-only bit is checked, because the target is replaced by a rename and not
    // recreated.
    if (Status allowed = readOnlyFile(path); !allowed) return allowed;
    char temp[MAX_PATH + 1] = {};
    // With 0 as the unique number, GetTempFileNameA creates an empty file under a fresh name in
    // folder, so no one else takes the name before it is opened.
    if (!GetTempFileNameA(folder.c_str(), "vq", 0, temp)) return lastFailure();

    Status written;
    {
        // The file is opened with no sharing while it is written, and the inner block closes it
        // before the rename.
        ScopedHandle file(CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid())
            written = lastFailure();
        else
            written = writeWhole(file.get(), data.data(), data.size());
        // The data must reach the disk before the rename makes it the target.
        if (written && !FlushFileBuffers(file.get())) written = lastFailure();
    }
    // The replace runs only after a full write and flush, and MOVEFILE_WRITE_THROUGH makes the
    // call return only once the move is on disk.
    if (written &&
        !MoveFileExA(temp, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        written = lastFailure();
    // On any failure the temporary file is removed and the first failure is returned.
    if (!written) DeleteFileA(temp);
    return written;
}

Status Win32Files::appendFile(const std::string& path, std::string_view data) {
    if (Status allowed = readOnlyFile(path); !allowed) return allowed;
    ScopedHandle file(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return lastFailure();
    // The position is set to the end, where the appended data must go.
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file.get(), zero, nullptr, FILE_END)) return lastFailure();
    return writeWhole(file.get(), data.data(), data.size());
}

Result<FileInfo> Win32Files::info(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return lastFailure();
    FileInfo i;
    i.attributes = data.dwFileAttributes;
    i.size = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                 ? 0
                 : toSize(data.nFileSizeHigh, data.nFileSizeLow);
    i.created = toFileTime(data.ftCreationTime);
    i.lastAccess = toFileTime(data.ftLastAccessTime);
    i.lastWrite = toFileTime(data.ftLastWriteTime);
    return i;
}

Status Win32Files::setAttributes(const std::string& path, std::uint32_t attributes) {
    if (!SetFileAttributesA(path.c_str(), attributes)) return lastFailure();
    return succeeded();
}

Status Win32Files::deleteFile(const std::string& path) {
    if (!DeleteFileA(path.c_str())) return lastFailure();
    return succeeded();
}

Status Win32Files::moveFile(const std::string& from, const std::string& to, bool replaceExisting) {
    // When samePath treats the two names as one but the texts differ, only the case changes, and
    // the rename goes through renameCaseOnly.
    if (samePath(from, to) && from != to) return renameCaseOnly(from, to);
    if (replaceExisting) {
        if (Status allowed = readOnlyFile(to); !allowed) return allowed;
    }
    // Copy-and-delete lets a move cross volumes, as MoveFile does.
    DWORD flags = MOVEFILE_COPY_ALLOWED;
    if (replaceExisting) flags |= MOVEFILE_REPLACE_EXISTING;
    if (!MoveFileExA(from.c_str(), to.c_str(), flags)) return lastFailure();
    return succeeded();
}

Status Win32Files::deleteOnReboot(const std::string& path) {
    if (!MoveFileExA(path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT)) return lastFailure();
    return succeeded();
}

Status Win32Files::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    // CopyFile refuses a hidden or read-only target.
    if (!failIfExists) {
        // The check is skipped for a missing target, for a folder, and when failIfExists is set;
        // with failIfExists set, CopyFileA itself fails on an existing target.
        if (Status allowed = refusedFile(to, FileAttr::ReadOnly | FileAttr::Hidden); !allowed)
            return allowed;
    }
    if (!CopyFileA(from.c_str(), to.c_str(), failIfExists ? TRUE : FALSE)) return lastFailure();
    return succeeded();
}

Status Win32Files::createDirectory(const std::string& path) {
    if (!CreateDirectoryA(path.c_str(), nullptr)) return lastFailure();
    return succeeded();
}

Status Win32Files::removeDirectory(const std::string& path) {
    if (!RemoveDirectoryA(path.c_str())) return lastFailure();
    return succeeded();
}

Status Win32Files::findFiles(const std::string& pattern,
                             const std::function<bool(const FoundFile&)>& onFile) {
    WIN32_FIND_DATAA data{};
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return lastFailure();
    Status walked;
    // The walk stops when onFile answers false, at the last entry, on a FindNextFileA error, or
    // after kMaxFolderEntries entries; only the error turns the Status into a failure.
    for (std::size_t n = 0; n < kMaxFolderEntries; ++n) {
        FoundFile entry;
        entry.name = data.cFileName;
        entry.attributes = data.dwFileAttributes;
        entry.size = toSize(data.nFileSizeHigh, data.nFileSizeLow);
        entry.created = toFileTime(data.ftCreationTime);
        entry.lastAccess = toFileTime(data.ftLastAccessTime);
        entry.lastWrite = toFileTime(data.ftLastWriteTime);
        if (!onFile(entry)) break;
        if (!FindNextFileA(find, &data)) {
            if (GetLastError() != ERROR_NO_MORE_FILES) walked = lastFailure();
            break;
        }
    }
    FindClose(find);
    return walked;
}

Result<std::vector<std::string>> Win32Files::logicalDrives() {
    std::vector<std::string> drives;
    std::string buffer(4 * 26 + 2, '\0');
    DWORD length = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
    // A result larger than the buffer gives the size needed, so the second call gets one character
    // more; if the list grew again between the calls, it counts as a failure.
    if (length > buffer.size()) {
        // Mounted network names can make the list longer than 26 drives.
        buffer.assign(length + 1, '\0');
        length = GetLogicalDriveStringsA(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length > buffer.size()) length = 0;
    }
    if (length == 0) return lastFailure();
    buffer.resize(length);
    std::size_t start = 0;
    while (start < buffer.size()) {
        std::size_t end = buffer.find('\0', start);
        if (end == std::string::npos) end = buffer.size();
        if (end > start) drives.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    return drives;
}

Result<std::string> Win32Files::currentDirectory() {
    // GetCurrentDirectoryA takes the size first, so the lambda reorders the arguments for
    // growingText.
    return growingText([](char* buffer, DWORD size) { return GetCurrentDirectoryA(size, buffer); });
}

DriveType Win32Files::driveType(const std::string& root) {
    return static_cast<DriveType>(GetDriveTypeA(root.c_str()));
}

} // namespace vq
