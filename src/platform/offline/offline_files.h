#pragma once
// The files of a Windows installation mounted or copied below a Linux folder,
// read from Linux: "C:\" (or another drive letter) is that folder. Names are found without case, as
// Windows finds them, although the tree below is case-sensitive; each folder
// is listed once and the listing reused until resetListings(). Attributes and
// times come from the file system (lstat): a folder is Directory, a file
// without any write permission ReadOnly, a symbolic link ReparsePoint and
// never a folder, so no path, read or walk goes through a link. Other drive
// letters, UNC paths and ".." above the root are refused.
//
// Read-only is the only attribute the tree keeps (no write permission at
// all); the others are left alone. Nothing starts the installation, so
// deleting at its next start fails with InvalidFunction.

#include "platform/files.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vq {

class OfflineFiles : public Files {
  public:
    // `root`: the Linux folder that holds the installation's drive `drive`.
    explicit OfflineFiles(std::string root, char drive = 'C');
    ~OfflineFiles() override;

    // Forgets every folder listing, so the next call reads the folders again
    // (a new scan over a tree changed meanwhile).
    void resetListings();
    // The Linux path of an existing entry (names found without case), for
    // readers that open files themselves; FileNotFound when it is missing.
    Result<std::string> hostPath(const std::string& path);

    Status readFile(const std::string& path, std::string& data) override;
    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) override;
    Result<std::unique_ptr<FileStream>> openStream(const std::string& path, OpenMode mode) override;
    Status writeFile(const std::string& path, std::string_view data) override;
    // The temporary file ("vqXXXXXX.tmp") lives beside the target and is
    // synced before it replaces the target by a rename.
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

    Status findFiles(const std::string& pattern,
                     const std::function<bool(const FoundFile&)>& onFile) override;

    Result<std::vector<std::string>> logicalDrives() override;
    DriveType driveType(const std::string& root) override;
    // Always the drive root, "C:\".
    Result<std::string> currentDirectory() override;

  private:
    struct Listing;
    std::string driveRoot() const;
    // A Windows path found below the root.
    struct Located {
        std::string parent;   // the Linux folder holding the entry; "" for the drive root
        std::string name;     // the entry's name as stored, or as asked when it is missing
        std::string hostName; // `name` as Linux stores it (UTF-8)
        std::string asked;    // the name as the path spells it
        bool exists = false;
        bool isFolder = false; // a real folder (a link never is)
        bool isRoot() const { return parent.empty(); }
        std::string host() const; // the entry's Linux path (not for the root)
    };

    Result<Located> locate(const std::string& path);
    // A write may replace a file, never the root or a folder, nor a file
    // that is read-only or a link.
    Status refuseUnwritable(const Located& at) const;
    Result<std::shared_ptr<const Listing>> listing(const std::string& folder);
    // Drops what is kept of `folder`; with `below`, of every folder under it too.
    void forget(const std::string& folder, bool below = false);
    Status writeWhole(const std::string& path, std::string_view data, bool append);

    std::string root_;
    char drive_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Listing>> listings_; // by Linux folder
};

// Copies a file from one mounted tree to another (or within one) through a
// reader and a stream, keeping its times; FileExists when asked not to
// replace a file, SharingViolation for a file copied onto itself.
Status CopyBetween(OfflineFiles& source, const std::string& from, OfflineFiles& target,
                   const std::string& to, bool failIfExists);

} // namespace vq
