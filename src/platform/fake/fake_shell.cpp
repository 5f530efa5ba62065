/*
 * Simulates the shell for tests on top of FakeFiles. Shortcuts and icon-less marks are keyed by
 * FakeFiles' upper-case stored path, so lookups ignore letter case, and the file itself must still
 * exist for shortcutTarget and extractIcon to succeed. Icon handles come from a rising counter and
 * live in a set that destroyIcon checks, so counts can reveal leaks and double frees. execute only
 * records each call and answers with the configured error.
 */
#include "platform/fake/fake_shell.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_files.h"

namespace vq {

FakeShell::FakeShell(FakeFiles& files) : files_(files) {}

Result<std::string> FakeShell::specialFolder(int csidl) {
    std::lock_guard lock(mutex_);
    auto it = folders_.find(csidl);
    // A CSIDL that was never set gives FileNotFound.
    if (it == folders_.end()) return Failure{WinError::FileNotFound};
    return it->second;
}

Result<ShortcutTarget> FakeShell::shortcutTarget(const std::string& linkPath) {
    std::string key = ansiUpperCase(files_.storedPath(linkPath));
    auto info = files_.info(linkPath);
    if (!info) return info.failure();
    // A directory at the link path gives AccessDenied.
    if (info->isDirectory()) return Failure{WinError::AccessDenied};
    std::lock_guard lock(mutex_);
    auto it = shortcuts_.find(key);
    // A file that is no shell link.
    if (it == shortcuts_.end()) return Failure{WinError::BadFormat};
    return it->second;
}

Status FakeShell::execute(const std::string& verb, const std::string& file,
                          const std::string& parameters, const std::string& directory, bool show) {
    std::lock_guard lock(mutex_);
    // Recorded even when the configured error then fails it.
    executed_.push_back({verb, file, parameters, directory, show});
    if (executeError_) return Failure{executeError_};
    return succeeded();
}

Result<IconHandle> FakeShell::extractIcon(const std::string& path, int index) {
    const Failure none{WinError::ResourceTypeNotFound};
    // Every program, library and icon file here has one icon, the first.
    if (index != 0) return none;
    auto info = files_.info(path);
    if (!info) return info.failure();
    // Unreadable contents give ResourceTypeNotFound rather than the file's own failure.
    const auto data = files_.contents(path);
    if (!data) return none;
    const std::string ext = asciiLowerCase(extractFileExt(path));
    const bool program =
        ext == ".exe" || ext == ".dll" || ext == ".cpl" || ext == ".scr" || ext == ".ocx";
    const bool iconFile = ext == ".ico";
    // A file shorter than the signature compares unequal and is refused as well.
    if (program && data->compare(0, 2, "MZ") != 0) return none;
    if (iconFile && data->compare(0, 4, std::string("\0\0\1\0", 4)) != 0) return none;
    // Any other extension never has an icon.
    if (!program && !iconFile) return none;
    std::string key = ansiUpperCase(files_.storedPath(path));
    std::lock_guard lock(mutex_);
    if (noIcon_.count(key)) return none;
    // The counter only rises, so handles are never reused.
    IconHandle h = nextIcon_++;
    alive_.insert(h);
    ++extracted_;
    return h;
}

// Not counted in iconsExtracted, but counted in iconsAlive until destroyed.
Result<IconHandle> FakeShell::systemIcon(SystemIcon) {
    std::lock_guard lock(mutex_);
    IconHandle h = nextIcon_++;
    alive_.insert(h);
    return h;
}

Status FakeShell::destroyIcon(IconHandle icon) {
    std::lock_guard lock(mutex_);
    // A second destroy of the same handle counts as a bad destroy.
    if (alive_.erase(icon)) {
        ++destroyed_;
        return succeeded();
    }
    ++badDestroys_;
    return Failure{WinError::InvalidIconHandle};
}

void FakeShell::setSpecialFolder(int csidl, const std::string& path) {
    std::lock_guard lock(mutex_);
    if (path.empty())
        folders_.erase(csidl);
    else
        folders_[csidl] = path;
}

void FakeShell::addShortcut(const std::string& linkPath, const std::string& target,
                            const std::string& arguments) {
    // A shell link starts with its header size (0x4C) and class id.
    files_.addFile(linkPath, std::string("L\0\0\0\x01\x14\x02\0", 8));
    std::lock_guard lock(mutex_);
    // Keyed by the stored path after addFile, so it matches the key that shortcutTarget computes.
    shortcuts_[ansiUpperCase(files_.storedPath(linkPath))] = ShortcutTarget{target, arguments};
}

void FakeShell::setExecuteError(std::uint32_t code) {
    std::lock_guard lock(mutex_);
    executeError_ = code;
}

void FakeShell::setNoIcon(const std::string& path) {
    std::string key = ansiUpperCase(files_.storedPath(path));
    std::lock_guard lock(mutex_);
    noIcon_.insert(key);
}

std::vector<ExecuteCall> FakeShell::executed() {
    std::lock_guard lock(mutex_);
    return executed_;
}

int FakeShell::iconsExtracted() {
    std::lock_guard lock(mutex_);
    return extracted_;
}

int FakeShell::iconsDestroyed() {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

int FakeShell::iconsAlive() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(alive_.size());
}

int FakeShell::badIconDestroys() {
    std::lock_guard lock(mutex_);
    return badDestroys_;
}

} // namespace vq
