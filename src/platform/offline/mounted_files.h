#pragma once
// Several Linux folders seen as drives of one Windows machine: the offline
// installation as C: and the rescue run's own folder as another letter, so
// the scan, the quarantine and the backups use one set of Windows paths.
// Each call goes to the drive its path names; relative paths to the first.

#include "platform/offline/offline_files.h"

#include <memory>
#include <string>
#include <vector>

namespace vq {

class MountedFiles : public Files {
  public:
    // Mounts `root` as `drive` ("C" ...); the first mount holds relative paths.
    void mount(char drive, std::string root);
    // Forgets every kept folder listing of every drive.
    void resetListings();
    // The Linux path of an existing entry on any drive (OfflineFiles::hostPath).
    Result<std::string> hostPath(const std::string& path);

    Status readFile(const std::string& path, std::string& data) override;
    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) override;
    Result<std::unique_ptr<FileStream>> openStream(const std::string& path, OpenMode mode) override;
    Status writeFile(const std::string& path, std::string_view data) override;
    Status writeFileAtomic(const std::string& path, std::string_view data) override;
    Status appendFile(const std::string& path, std::string_view data) override;
    Result<FileInfo> info(const std::string& path) override;
    Status setAttributes(const std::string& path, std::uint32_t attributes) override;
    Status deleteFile(const std::string& path) override;
    // Between drives: NotSameDevice, as a rename cannot cross them.
    Status moveFile(const std::string& from, const std::string& to, bool replaceExisting) override;
    Status deleteOnReboot(const std::string& path) override;
    Status copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    Status createDirectory(const std::string& path) override;
    Status removeDirectory(const std::string& path) override;
    Status findFiles(const std::string& pattern,
                     const std::function<bool(const FoundFile&)>& onFile) override;
    // The first mount only: the installation's drive is what a walk over
    // every drive may see, never the rescue run's own folders.
    Result<std::vector<std::string>> logicalDrives() override;
    DriveType driveType(const std::string& root) override;
    Result<std::string> currentDirectory() override;

  private:
    struct Drive {
        char letter;
        std::unique_ptr<OfflineFiles> files;
    };
    // The drive of `path`; nullptr for an unmounted letter or a UNC path.
    OfflineFiles* driveOf(const std::string& path);

    std::vector<Drive> drives_;
};

} // namespace vq
