#include "platform/win32/file_stream.h"

#include <windows.h>

#include <algorithm>

namespace vq {

namespace {

// ReadFile and WriteFile take a DWORD count; big transfers go in slices.
constexpr std::size_t kMaxSlice = 1u << 24;

} // namespace

std::uint64_t Win32FileStream::size() const {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file_.get(), &size)) return 0;
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::optional<std::size_t> Win32FileStream::read(char* buffer, std::size_t count) {
    DWORD got = 0;
    const DWORD slice = static_cast<DWORD>(std::min(count, kMaxSlice));
    if (!ReadFile(file_.get(), buffer, slice, &got, nullptr)) return std::nullopt;
    return static_cast<std::size_t>(got);
}

std::uint64_t Win32FileStream::position() const {
    LARGE_INTEGER zero{};
    LARGE_INTEGER at{};
    if (!SetFilePointerEx(file_.get(), zero, &at, FILE_CURRENT)) return 0;
    return static_cast<std::uint64_t>(at.QuadPart);
}

bool Win32FileStream::seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(INT64_MAX)) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN) != FALSE;
}

bool Win32FileStream::seekToEnd() {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(file_.get(), zero, nullptr, FILE_END) != FALSE;
}

bool writeWhole(HANDLE file, const char* data, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const DWORD slice = static_cast<DWORD>(std::min(count - done, kMaxSlice));
        DWORD written = 0;
        if (!WriteFile(file, data + done, slice, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        done += written;
    }
    return true;
}

bool Win32FileStream::write(const char* data, std::size_t count) {
    return writeWhole(file_.get(), data, count);
}

bool Win32FileStream::truncate() {
    return SetEndOfFile(file_.get()) != FALSE;
}

bool Win32FileStream::flush() {
    return FlushFileBuffers(file_.get()) != FALSE;
}

} // namespace vq
