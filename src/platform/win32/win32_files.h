#pragma once
// The file system through the ANSI Win32 file calls.

#include "platform/files.h"

namespace vq {

class Win32Files : public Files {
  public:
    bool readFile(const std::string& path, std::string& data) override;
    std::unique_ptr<FileReader> openRead(const std::string& path) override;
    std::unique_ptr<FileStream> openStream(const std::string& path, OpenMode mode) override;
    bool writeFile(const std::string& path, std::string_view data) override;
    bool writeFileAtomic(const std::string& path, std::string_view data) override;
    bool appendFile(const std::string& path, std::string_view data) override;

    bool fileExists(const std::string& path) override;
    bool directoryExists(const std::string& path) override;
    std::optional<std::uint64_t> fileSize(const std::string& path) override;
    std::optional<std::uint32_t> attributes(const std::string& path) override;
    bool setAttributes(const std::string& path, std::uint32_t attributes) override;
    std::optional<FileTime> lastWriteTime(const std::string& path) override;

    bool deleteFile(const std::string& path) override;
    bool moveFile(const std::string& from, const std::string& to, bool replaceExisting) override;
    bool copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    bool createDirectory(const std::string& path) override;
    bool removeDirectory(const std::string& path) override;

    bool findFiles(const std::string& pattern,
                   const std::function<bool(const FoundFile&)>& onFile) override;

    std::vector<std::string> logicalDrives() override;
    DriveType driveType(const std::string& root) override;

    std::uint32_t lastError() const override { return lastError_; }
    std::string currentDirectory() override;

  private:
    // Keeps GetLastError() of the call that just failed; returns false.
    bool failed();
    bool failedWith(std::uint32_t code);
    // True, with AccessDenied kept, when `path` is a file carrying one of
    // the attribute bits in `refused`.
    bool refusedFile(const std::string& path, std::uint32_t refused);
    bool readOnlyFile(const std::string& path) { return refusedFile(path, FileAttr::ReadOnly); }
    // Creating over a hidden or system file is refused too, unless the call
    // repeats those attributes (we never do).
    bool notRecreatable(const std::string& path) {
        return refusedFile(path, FileAttr::ReadOnly | FileAttr::Hidden | FileAttr::System);
    }
    bool renameCaseOnly(const std::string& from, const std::string& to);

    std::uint32_t lastError_ = 0;
};

} // namespace vq
