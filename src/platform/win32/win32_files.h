/*
 * Declares the Files implementation for Windows: whole-file reads and writes, opened streams,
 * attributes, moves, copies and deletes, folder walks and drive queries. Each method answers with
 * a Status or Result, so callers check every call. The class adds nothing beyond the Files
 * overrides.
 */
#pragma once
// The file system through the ANSI Win32 file calls. The object keeps no
// state: every failure travels back with its call.

#include "platform/files.h"

namespace vq {

class Win32Files : public Files {
  public:
    Status readFile(const std::string& path, std::string& data) override;
    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) override;
    Result<std::unique_ptr<FileStream>> openStream(const std::string& path, OpenMode mode) override;
    Status writeFile(const std::string& path, std::string_view data) override;
    // Writes a temporary file beside the target and renames it over the target, so the target is
    // replaced only after the whole text has been written and flushed.
    Status writeFileAtomic(const std::string& path, std::string_view data) override;
    Status appendFile(const std::string& path, std::string_view data) override;

    Result<FileInfo> info(const std::string& path) override;
    Status setAttributes(const std::string& path, std::uint32_t attributes) override;

    Status deleteFile(const std::string& path) override;
    Status moveFile(const std::string& from, const std::string& to, bool replaceExisting) override;
    Status deleteOnReboot(const std::string& path) override;
    Status copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    Status createDirectory(const std::string& path) override;
    Status removeDirectory(const std::string& path) override;

    // onFile answers false to stop the walk early, and that stop is not a failure.
    Status findFiles(const std::string& pattern,
                     const std::function<bool(const FoundFile&)>& onFile) override;

    Result<std::vector<std::string>> logicalDrives() override;
    DriveType driveType(const std::string& root) override;
    Result<std::string> currentDirectory() override;
};

} // namespace vq
