/*
 * Routes each Windows-path file call to one of several OfflineFiles drives. driveOf picks the
 * drive from the path's letter, and a path that no drive takes gets PathNotFound. Drives are kept
 * in mount order. The first drive also serves paths without a letter, the drive list and the
 * current folder. A move must stay on one drive, but a copy is handed both drives and so may cross
 * between them.
 */
#include "platform/offline/mounted_files.h"

#include "base/ansi_text.h"

namespace vq {

namespace {

Failure unmounted() {
    // This one code answers every path that no mounted drive takes, UNC paths included.
    return Failure{WinError::PathNotFound};
}

} // namespace

// The letter is stored upper-case so that driveOf matches either case. A second mount of the same
// letter is never reached, because driveOf takes the first match.
void MountedFiles::mount(char drive, std::string root) {
    drives_.push_back({ansiUpper(drive), std::make_unique<OfflineFiles>(std::move(root), drive)});
}

void MountedFiles::resetListings() {
    for (Drive& d : drives_)
        d.files->resetListings();
}

OfflineFiles* MountedFiles::driveOf(const std::string& path) {
    // With nothing mounted, no path has a drive.
    if (drives_.empty()) return nullptr;
    // Examples: "d:\x" picks the drive mounted as D, "\\host\share" gives nullptr, and both
    // "Windows\x" and "\Windows" go to the first mount.
    const bool lettered = path.size() >= 2 && path[1] == ':';
    if (!lettered) {
        const bool unc = path.size() >= 2 && (path[0] == '\\' || path[0] == '/') &&
                         (path[1] == '\\' || path[1] == '/');
        return unc ? nullptr : drives_.front().files.get();
    }
    const char letter = ansiUpper(path[0]);
    for (Drive& d : drives_)
        if (d.letter == letter) return d.files.get();
    return nullptr;
}

Result<std::string> MountedFiles::hostPath(const std::string& path) {
    OfflineFiles* d = driveOf(path);
    if (!d) return unmounted();
    return d->hostPath(path);
}

Status MountedFiles::readFile(const std::string& path, std::string& data) {
    OfflineFiles* d = driveOf(path);
    return d ? d->readFile(path, data) : Status(unmounted());
}

Result<std::unique_ptr<FileReader>> MountedFiles::openRead(const std::string& path) {
    OfflineFiles* d = driveOf(path);
    if (!d) return unmounted();
    return d->openRead(path);
}

Result<std::unique_ptr<FileStream>> MountedFiles::openStream(const std::string& path,
                                                             OpenMode mode) {
    OfflineFiles* d = driveOf(path);
    if (!d) return unmounted();
    return d->openStream(path, mode);
}

Status MountedFiles::writeFile(const std::string& path, std::string_view data) {
    OfflineFiles* d = driveOf(path);
    return d ? d->writeFile(path, data) : Status(unmounted());
}

Status MountedFiles::writeFileAtomic(const std::string& path, std::string_view data) {
    OfflineFiles* d = driveOf(path);
    return d ? d->writeFileAtomic(path, data) : Status(unmounted());
}

Status MountedFiles::appendFile(const std::string& path, std::string_view data) {
    OfflineFiles* d = driveOf(path);
    return d ? d->appendFile(path, data) : Status(unmounted());
}

Result<FileInfo> MountedFiles::info(const std::string& path) {
    OfflineFiles* d = driveOf(path);
    if (!d) return unmounted();
    return d->info(path);
}

Status MountedFiles::setAttributes(const std::string& path, std::uint32_t attributes) {
    OfflineFiles* d = driveOf(path);
    return d ? d->setAttributes(path, attributes) : Status(unmounted());
}

Status MountedFiles::deleteFile(const std::string& path) {
    OfflineFiles* d = driveOf(path);
    return d ? d->deleteFile(path) : Status(unmounted());
}

Status MountedFiles::moveFile(const std::string& from, const std::string& to,
                              bool replaceExisting) {
    OfflineFiles* source = driveOf(from);
    OfflineFiles* target = driveOf(to);
    if (!source || !target) return unmounted();
    // A rename cannot span two host folders, so two different drives give NotSameDevice even when
    // both are mounted.
    if (source != target) return Failure{WinError::NotSameDevice};
    return source->moveFile(from, to, replaceExisting);
}

Status MountedFiles::deleteOnReboot(const std::string& path) {
    OfflineFiles* d = driveOf(path);
    return d ? d->deleteOnReboot(path) : Status(unmounted());
}

Status MountedFiles::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    OfflineFiles* source = driveOf(from);
    OfflineFiles* target = driveOf(to);
    if (!source || !target) return unmounted();
    // Unlike moveFile, this call does not require the same drive: CopyBetween is given both
    // drives, which may differ.
    return CopyBetween(*source, from, *target, to, failIfExists);
}

Status MountedFiles::createDirectory(const std::string& path) {
    OfflineFiles* d = driveOf(path);
    return d ? d->createDirectory(path) : Status(unmounted());
}

Status MountedFiles::removeDirectory(const std::string& path) {
    OfflineFiles* d = driveOf(path);
    return d ? d->removeDirectory(path) : Status(unmounted());
}

Status MountedFiles::findFiles(const std::string& pattern,
                               const std::function<bool(const FoundFile&)>& onFile) {
    OfflineFiles* d = driveOf(pattern);
    return d ? d->findFiles(pattern, onFile) : Status(unmounted());
}

Result<std::vector<std::string>> MountedFiles::logicalDrives() {
    // Nothing mounted gives an empty list rather than a failure.
    if (drives_.empty()) return std::vector<std::string>{};
    return drives_.front().files->logicalDrives();
}

DriveType MountedFiles::driveType(const std::string& root) {
    // Only lettered roots are looked up. A relative or UNC root gets NoRootDir without any drive
    // being asked.
    OfflineFiles* d = root.size() >= 2 && root[1] == ':' ? driveOf(root) : nullptr;
    return d ? d->driveType(root) : DriveType::NoRootDir;
}

Result<std::string> MountedFiles::currentDirectory() {
    // With nothing mounted there is no current folder, so PathNotFound is returned.
    if (drives_.empty()) return unmounted();
    return drives_.front().files->currentDirectory();
}

} // namespace vq
