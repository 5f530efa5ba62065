#pragma once
// A file open for reading and writing at a position, and the write loop
// every file write shares.

#include "platform/files.h"
#include "platform/win32/scoped_handle.h"

namespace vq {

// Writes all of `data` at the handle's position, in DWORD-sized slices.
Status writeWhole(HANDLE file, const char* data, std::size_t count);

class Win32FileStream : public FileStream {
  public:
    explicit Win32FileStream(ScopedHandle file) : file_(std::move(file)) {}

    Result<std::uint64_t> size() const override;
    Result<std::size_t> read(char* buffer, std::size_t count) override;
    Result<std::uint64_t> position() const override;
    Status seek(std::uint64_t offset) override;
    Status write(const char* data, std::size_t count) override;
    using FileStream::write;
    Status truncate() override;
    Status flush() override;

    Status seekToEnd();

  private:
    ScopedHandle file_;
};

} // namespace vq
