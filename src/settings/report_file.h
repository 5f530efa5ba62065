#pragma once
// The full report log's text file, written line by line as the build goes:
// every line reaches the file at once, so a failure leaves a readable file
// with everything written before it. The first failure is kept; later lines
// are dropped.

#include "platform/files.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vq {

class ReportFile {
  public:
    explicit ReportFile(Files& files) : files_(files) {}

    // Creates the file anew (an older one is truncated).
    Status create(const std::string& path);
    // The line and CR LF; false once anything failed.
    bool writeLine(std::string_view line);
    // Pushes the data to the disk and closes; the first failure of the file
    // (a write or the close).
    Status close();

    bool isOpen() const { return stream_ != nullptr; }
    bool failed() const { return error_ != WinError::Success; }
    std::uint32_t error() const { return error_; }
    std::size_t linesWritten() const { return lines_; }

  private:
    Files& files_;
    std::unique_ptr<FileStream> stream_;
    std::uint32_t error_ = WinError::Success;
    std::size_t lines_ = 0;
};

} // namespace vq
