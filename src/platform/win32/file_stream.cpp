/*
 * Wraps the Windows file handle held in file_ as a stream. Each failing Windows call becomes the
 * thread's last error through lastFailure. A read returns at most one slice. A write loops until
 * every byte is written.
 */
#include "platform/win32/file_stream.h"

#include "platform/win32/last_error.h"

#include <windows.h>

#include <algorithm>

namespace vq {

namespace {

// ReadFile and WriteFile take a DWORD count; big transfers go in slices.
constexpr std::size_t kMaxSlice = 1u << 24;

} // namespace

Result<std::uint64_t> Win32FileStream::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.get(), &size)) return lastFailure();
    return static_cast<std::uint64_t>(size.QuadPart);
}

Result<std::size_t> Win32FileStream::read(char* buffer, std::size_t count) {
    DWORD got = 0;
    // This makes one ReadFile of at most 16 MiB (1 << 24 bytes), so it can give fewer bytes than
    // asked for, and callers must loop. A result of 0 bytes means the end of the file.
    const DWORD slice = static_cast<DWORD>(std::min(count, kMaxSlice));
    if (!ReadFile(file_.get(), buffer, slice, &got, nullptr)) return lastFailure();
    return static_cast<std::size_t>(got);
}

Result<std::uint64_t> Win32FileStream::position() const {
    LARGE_INTEGER zero{};
    LARGE_INTEGER at{};
    // Moving by zero from the current place reads the position without changing it.
    if (!SetFilePointerEx(file_.get(), zero, &at, FILE_CURRENT)) return lastFailure();
    return static_cast<std::uint64_t>(at.QuadPart);
}

Status Win32FileStream::seek(std::uint64_t offset) {
    // An offset above INT64_MAX would turn negative when cast to LONGLONG.
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) return Failure{ERROR_NEGATIVE_SEEK};
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN)) return lastFailure();
    return succeeded();
}

Status Win32FileStream::seekToEnd() {
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file_.get(), zero, nullptr, FILE_END)) return lastFailure();
    return succeeded();
}

Status writeWhole(HANDLE file, const char* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const DWORD slice = static_cast<DWORD>(std::min(count - done, kMaxSlice));
        DWORD written = 0;
        if (!WriteFile(file, data + done, slice, &written, nullptr)) return lastFailure();
        // A WriteFile that succeeds but writes nothing would otherwise make this loop forever.
        if (written == 0) return Failure{ERROR_WRITE_FAULT};
        done += written;
    }
    return succeeded();
}

Status Win32FileStream::write(const char* data, std::size_t count) {
    return writeWhole(file_.get(), data, count);
}

Status Win32FileStream::truncate() {
    // The file is cut at the current file pointer, so a seek should come first.
    if (!SetEndOfFile(file_.get())) return lastFailure();
    return succeeded();
}

Status Win32FileStream::flush() {
    if (!FlushFileBuffers(file_.get())) return lastFailure();
    return succeeded();
}

} // namespace vq
