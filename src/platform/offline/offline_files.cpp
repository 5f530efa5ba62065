/*
 * Presents a Linux folder tree as a single Windows drive, mapping Windows paths, case-blind names,
 * the read-only attribute and Windows error codes onto POSIX calls. Almost every operation starts
 * with locate, which splits the path with splitPath and then walks one folder at a time through
 * cached Listings. It matches each name without regard to case and steps only into real folders,
 * never through links. Listings are kept per host folder under a mutex and handed out as shared
 * pointers. Operations that add, remove or rename entries call forget on the affected folders so
 * that later lookups read them again. Open files are HostStream objects that own their descriptor,
 * and CopyBetween joins two trees through openRead and openStream.
 */
#include "platform/offline/offline_files.h"

#include "base/ansi_text.h"
#include "base/ansi_unicode.h"
#include "platform/name_mask.h"
#include "platform/offline/host_files.h"
#include "platform/read_whole.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vq {

namespace {

// Bounds on what the mounted tree may hand us.
constexpr std::size_t kMaxFolderEntries = 1'000'000;
// splitPath checks this limit before copying the path, so an overlong input is refused as
// InvalidName without building anything.
constexpr std::size_t kMaxPathLength = 32'767;
// Caps the size of Parts, so a path made of many short names cannot grow it without limit; adding
// one name beyond this count fails as InvalidName.
constexpr std::size_t kMaxPathParts = 4'096;
// More folders than this kept at once: the listings start over.
constexpr std::size_t kMaxKeptListings = 100'000;
// HostStream::read retries a read interrupted by a signal at most this many times and then reports
// ReadFault instead of looping forever.
constexpr int kMaxReadInterrupts = 100;

// Flags control characters and the characters forbidden in a Windows name; the backslash is
// included because the separator cannot appear inside one name. The check is used on asked names
// and on host names, and listing hides any Linux name that contains one of these.
bool invalidNameChar(char c) {
    return static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"|?*\\", c) != nullptr;
}

// Because "." and ".." are already applied, an empty `names` means the drive root.
struct Parts {
    std::vector<std::string> names; // below the drive root, dots resolved
};

// The names of a path on `drive`, relative paths taken from its root (the
// current folder). Other drives and UNC paths: PathNotFound; ".." above the
// root: AccessDenied, as the root is all there is.
Result<Parts> splitPath(std::string_view path, char drive) {
    if (path.size() > kMaxPathLength) return Failure{WinError::InvalidName};
    std::string p(path);
    // Forward slashes count as separators, just like backslashes.
    std::replace(p.begin(), p.end(), '/', '\\');
    // A leading double backslash is a UNC or device path, which this one drive cannot hold.
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\') return Failure{WinError::PathNotFound};
    std::string_view rest = p;
    // The drive letter is compared in upper case. "C:foo" and "C:\foo" both end up relative to the
    // root, because the root is the current folder.
    if (p.size() >= 2 && p[1] == ':') {
        if (ansiUpper(p[0]) != drive) return Failure{WinError::PathNotFound};
        rest.remove_prefix(2);
    }
    Parts parts;
    std::size_t i = 0;
    // Using `<=` makes the loop also visit the text after the last backslash. For "a\b\" the parts
    // are "a", "b" and "", and the empty one is skipped.
    while (i <= rest.size()) {
        std::size_t j = rest.find('\\', i);
        if (j == std::string_view::npos) j = rest.size();
        const std::string_view part = rest.substr(i, j - i);
        i = j + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            // For example, "a\..\.." pops "a" and then meets ".." with nothing left to pop, so it
            // fails.
            if (parts.names.empty()) return Failure{WinError::AccessDenied};
            parts.names.pop_back();
            continue;
        }
        std::string name = StripNameEnd(part);
        // A part that StripNameEnd reduces to nothing is skipped, just like an empty part.
        if (name.empty()) continue;
        if (std::any_of(name.begin(), name.end(), invalidNameChar))
            return Failure{WinError::InvalidName};
        // The check comes before push_back, so `names` never holds more than kMaxPathParts
        // entries.
        if (parts.names.size() == kMaxPathParts) return Failure{WinError::InvalidName};
        parts.names.push_back(std::move(name));
    }
    return parts;
}

// A descriptor closed when it goes out of scope.
struct ScopedFd {
    // A value of -1 means there is nothing to close.
    int fd;
    ~ScopedFd() {
        if (fd >= 0) ::close(fd);
    }
    // Closes now, so a failing close is seen.
    Status close() {
        const int r = ::close(fd);
        // The descriptor is reset before the result is checked, so the destructor never closes the
        // same number a second time.
        fd = -1;
        if (r != 0) return hostFailure(errno);
        return succeeded();
    }
};

// An open file, closed when destroyed: a reader, or a stream when opened
// for writing as well.
class HostStream : public FileStream {
  public:
    // Takes ownership of `fd`. Copying is deleted so that only one object ever closes it.
    explicit HostStream(int fd) : fd_(fd) {}
    ~HostStream() override { ::close(fd_); }
    HostStream(const HostStream&) = delete;
    HostStream& operator=(const HostStream&) = delete;

    // Uses fstat, so the result is the file's size now, not its size when it was opened.
    Result<std::uint64_t> size() const override {
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return hostFailure(errno);
        return static_cast<std::uint64_t>(st.st_size);
    }
    // A result of 0 means end of file. EINTR is retried, and any other error is mapped through
    // hostFailure.
    Result<std::size_t> read(char* buffer, std::size_t count) override {
        for (int tries = 0; tries < kMaxReadInterrupts; ++tries) {
            const ssize_t n = ::read(fd_, buffer, count);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return hostFailure(errno);
        }
        return Failure{WinError::ReadFault};
    }
    // Uses lseek with SEEK_CUR and an offset of 0, which reports the position without moving it.
    Result<std::uint64_t> position() const override {
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        if (at < 0) return hostFailure(errno);
        return static_cast<std::uint64_t>(at);
    }
    Status seek(std::uint64_t offset) override {
        // An offset above INT64_MAX would turn negative as an off_t. For example, 2^63 is refused
        // here, before lseek is called.
        if (offset > static_cast<std::uint64_t>(INT64_MAX)) return Failure{WinError::NegativeSeek};
        if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return hostFailure(errno);
        return succeeded();
    }
    Status write(const char* data, std::size_t count) override {
        return hostWriteAll(fd_, std::string_view(data, count));
    }
    // Cuts the file at the current position. For example, seek(10) followed by truncate() leaves
    // 10 bytes.
    Status truncate() override {
        auto at = position();
        if (!at) return at.failure();
        if (::ftruncate(fd_, static_cast<off_t>(*at)) != 0) return hostFailure(errno);
        return succeeded();
    }
    Status flush() override {
        // fsync pushes the data to the disk, not only to the kernel's buffers, so write errors can
        // show up here.
        if (::fsync(fd_) != 0) return hostFailure(errno);
        return succeeded();
    }

  private:
    int fd_;
};

// The answer for operations this drive does not support, such as deleteOnReboot.
Status notOffered() {
    return Failure{WinError::InvalidFunction};
}

// A regular file with none of these bits set is treated as read-only by setAttributes.
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

} // namespace

// One folder's entries, sorted by their upper-case name, then by name.
struct OfflineFiles::Listing {
    struct Entry {
        // The sort and search key: ansiUpperCase of `name`.
        std::string key;     // upper case
        std::string name;    // in the program's code page
        // The exact bytes that are joined into host paths; they can differ from `name` when
        // utf8ToAnsi turned letters into '?'.
        std::string host;    // as stored on Linux (UTF-8)
        // Set from d_type, or from fstatat without following links, so a link to a folder is false
        // and locate will not walk through it.
        bool folder = false; // a real folder, not a link to one
    };
    // Kept sorted by key and then by name; find's lower_bound relies on this order.
    std::vector<Entry> entries;

    // The entry of that name without case; the one spelt alike when the
    // case-sensitive tree holds several.
    const Entry* find(std::string_view name) const {
        // If "README", "Readme" and "readme" share the key "README", asking for "Readme" returns
        // that exact entry. Asking for "ReadMe" returns "README", the first entry in byte order.
        const std::string key = ansiUpperCase(name);
        auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                   [](const Entry& e, const std::string& k) { return e.key < k; });
        const Entry* first = nullptr;
        for (; it != entries.end() && it->key == key; ++it) {
            if (it->name == name) return &*it;
            if (!first) first = &*it;
        }
        return first;
    }
};

// Has no meaning for the root, whose `parent` is empty; callers use root_ in that case.
std::string OfflineFiles::Located::host() const {
    return parent + "/" + hostName;
}

// The drive letter is stored in upper case so that splitPath and driveType match it in either
// case.
OfflineFiles::OfflineFiles(std::string root, char drive)
    : root_(std::move(root)), drive_(ansiUpper(drive)) {
    // The root itself may be reached through links (a mount point's alias);
    // below it no link is followed.
    if (char* real = ::realpath(root_.c_str(), nullptr)) {
        // If realpath fails, the root is kept exactly as it was given.
        root_ = real;
        std::free(real);
    }
    // Trailing slashes are trimmed so that joining with "/" gives single separators and cache keys
    // stay consistent. A root of "/" itself is kept.
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

OfflineFiles::~OfflineFiles() = default;

// Drops every cached listing, so later lookups read each folder again, for example after the tree
// was changed outside these methods.
void OfflineFiles::resetListings() {
    std::lock_guard lock(mutex_);
    listings_.clear();
}

// With `below`, it also erases every key that starts with folder + "/"; in the ordered map those
// keys form one run starting at lower_bound. forget("/m/a", true) drops "/m/a/b" but not "/m/ab".
void OfflineFiles::forget(const std::string& folder, bool below) {
    std::lock_guard lock(mutex_);
    listings_.erase(folder);
    if (!below) return;
    const std::string prefix = folder + "/";
    auto it = listings_.lower_bound(prefix);
    while (it != listings_.end() && it->first.compare(0, prefix.size(), prefix) == 0)
        it = listings_.erase(it);
}

// The mutex is held for the whole read, so only one thread fills the cache at a time. The returned
// shared pointer keeps a listing alive even after forget or a cache reset erases it.
Result<std::shared_ptr<const OfflineFiles::Listing>>
OfflineFiles::listing(const std::string& folder) {
    std::lock_guard lock(mutex_);
    if (auto it = listings_.find(folder); it != listings_.end()) return it->second;

    // O_NOFOLLOW together with O_DIRECTORY refuses a folder that has been replaced by a link since
    // it was last listed.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A folder that is gone or became a link is no folder of the path.
        if (error == ENOENT || error == ENOTDIR || error == ELOOP)
            return Failure{WinError::PathNotFound};
        return hostFailure(error);
    }
    // On success fdopendir takes over `fd`, and closedir closes it later; on failure `fd` is
    // closed here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return hostFailure(error);
    }
    auto made = std::make_shared<Listing>();
    Status walked;
    for (std::size_t n = 0;; ++n) {
        // `n` counts every entry read, skipped ones included. Reaching the limit fails the whole
        // listing, and nothing is cached.
        if (n == kMaxFolderEntries) {
            walked = Failure{WinError::NotEnoughMemory};
            break;
        }
        // readdir returns null both at the end and on an error, and only errno tells the two
        // apart.
        errno = 0;
        const dirent* d = ::readdir(dir);
        if (!d) {
            if (errno != 0) walked = hostFailure(errno);
            break;
        }
        const std::string host = d->d_name;
        if (host == "." || host == "..") continue;
        // A name Windows could not spell cannot be asked for.
        if (std::any_of(host.begin(), host.end(), invalidNameChar)) continue;
        // Linux keeps UTF-8; the program spells names in its code page, and a
        // letter beyond it is '?' as Windows' own listing gives it.
        const std::string name = utf8ToAnsi(host);
        bool folder = d->d_type == DT_DIR;
        // Some file systems do not fill in d_type. fstatat is then asked relative to the open
        // folder without following links, and a failed stat also counts as not a folder.
        if (d->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                     S_ISDIR(st.st_mode);
        }
        made->entries.push_back({ansiUpperCase(name), name, host, folder});
    }
    ::closedir(dir);
    // On failure the partial entries are discarded and the cache is left unchanged.
    if (!walked) return walked.failure();
    std::sort(made->entries.begin(), made->entries.end(),
              [](const Listing::Entry& a, const Listing::Entry& b) {
                  return a.key != b.key ? a.key < b.key : a.name < b.name;
              });
    // A full cache is emptied completely rather than losing one entry; listings already handed out
    // stay alive through their shared pointers.
    if (listings_.size() >= kMaxKeptListings) listings_.clear();
    std::shared_ptr<const Listing> kept = std::move(made);
    listings_[folder] = kept;
    return kept;
}

// Decides whether a located path may be written. The root and folders are refused, and a missing
// target is allowed because it will be created. An existing file is refused when it is read-only
// or a reparse point, so writes never go through a link.
Status OfflineFiles::refuseUnwritable(const Located& at) const {
    if (at.isRoot() || at.isFolder) return Failure{WinError::AccessDenied};
    if (!at.exists) return succeeded();
    auto was = hostInfo(at.host());
    if (!was) return was.failure();
    if (hostReadOnly(*was) || (was->attributes & FileAttr::ReparsePoint))
        return Failure{WinError::AccessDenied};
    return succeeded();
}

// Intermediate names must be real folders. The last name may be missing, in which case `exists`
// stays false and the host name is the asked spelling converted to UTF-8. For example,
// "C:\Docs\new.txt" with a folder "docs" gives parent root_ + "/docs" and asked "new.txt".
Result<OfflineFiles::Located> OfflineFiles::locate(const std::string& path) {
    // An empty path names nothing (it is not the current folder).
    if (path.empty()) return Failure{WinError::PathNotFound};
    auto parts = splitPath(path, drive_);
    if (!parts) return parts.failure();
    Located at;
    // No names means the root, whose parent and names stay empty; callers check isRoot().
    if (parts->names.empty()) {
        // The drive root itself.
        at.exists = true;
        at.isFolder = true;
        return at;
    }
    std::string folder = root_;
    const std::size_t last = parts->names.size() - 1;
    for (std::size_t i = 0; i < last; ++i) {
        auto list = listing(folder);
        if (!list) return list.failure();
        const Listing::Entry* e = (*list)->find(parts->names[i]);
        // A link in the middle of the path has `folder` false, so it fails here as PathNotFound.
        if (!e || !e->folder) return Failure{WinError::PathNotFound};
        folder += "/" + e->host;
    }
    auto list = listing(folder);
    if (!list) return list.failure();
    at.parent = folder;
    at.asked = parts->names[last];
    if (const Listing::Entry* e = (*list)->find(at.asked)) {
        at.name = e->name;
        at.hostName = e->host;
        at.exists = true;
        at.isFolder = e->folder;
    } else {
        at.name = at.asked;
        at.hostName = ansiToUtf8(at.asked);
    }
    // "file.txt\": a file named as a folder.
    if (at.exists && !at.isFolder && (path.back() == '\\' || path.back() == '/'))
        return Failure{WinError::PathNotFound};
    return at;
}

// Gives the Linux path of an existing entry, or root_ for the root. CopyBetween compares these
// paths to detect a copy onto the same file.
Result<std::string> OfflineFiles::hostPath(const std::string& path) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (!at->exists) return Failure{WinError::FileNotFound};
    return at->isRoot() ? root_ : at->host();
}

Status OfflineFiles::readFile(const std::string& path, std::string& data) {
    auto reader = openRead(path);
    if (!reader) return reader.failure();
    // The reader is closed when its unique_ptr goes out of scope on return.
    return ReadWhole(**reader, data);
}

Result<std::unique_ptr<FileReader>> OfflineFiles::openRead(const std::string& path) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (!at->exists) return Failure{WinError::FileNotFound};
    if (at->isRoot() || at->isFolder) return Failure{WinError::AccessDenied};
    // O_NONBLOCK: a pipe in the tree must not hang the scan; it is refused below.
    const int fd = ::open(at->host().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return hostFailure(errno);
    struct stat st {};
    // Only regular files are accepted; devices, sockets and pipes are refused as AccessDenied.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure{WinError::AccessDenied};
    }
    std::unique_ptr<FileReader> reader = std::make_unique<HostStream>(fd);
    return reader;
}

Result<std::unique_ptr<FileStream>> OfflineFiles::openStream(const std::string& path,
                                                             OpenMode mode) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (Status allowed = refuseUnwritable(*at); !allowed) return allowed.failure();
    // ReadWrite needs an existing file; every other mode adds O_CREAT, and the 0644 mode only
    // applies to a file that is created.
    if (!at->exists && mode == OpenMode::ReadWrite) return Failure{WinError::FileNotFound};
    const std::string host = at->host();
    int flags = O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    if (mode != OpenMode::ReadWrite) flags |= O_CREAT;
    if (mode == OpenMode::CreateWrite) flags |= O_TRUNC;
    const int fd = ::open(host.c_str(), flags, 0644);
    if (fd < 0) return hostFailure(errno);
    // A newly created file changes its parent folder's listing.
    if (!at->exists) forget(at->parent);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure{WinError::AccessDenied};
    }
    // Append moves to the end once, at open, without O_APPEND, so a later seek still decides where
    // the next write lands.
    if (mode == OpenMode::Append && ::lseek(fd, 0, SEEK_END) < 0) {
        const int error = errno;
        ::close(fd);
        return hostFailure(error);
    }
    std::unique_ptr<FileStream> stream = std::make_unique<HostStream>(fd);
    return stream;
}

Status OfflineFiles::writeWhole(const std::string& path, std::string_view data, bool append) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (Status allowed = refuseUnwritable(*at); !allowed) return allowed;
    const std::string host = at->host();
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    // The explicit close at the end reports a close error. After a failed write, the destructor
    // closes the descriptor instead.
    ScopedFd file{::open(host.c_str(), flags, 0644)};
    if (file.fd < 0) return hostFailure(errno);
    if (!at->exists) forget(at->parent);
    if (Status written = hostWriteAll(file.fd, data); !written) return written;
    return file.close();
}

Status OfflineFiles::writeFile(const std::string& path, std::string_view data) {
    return writeWhole(path, data, false);
}

Status OfflineFiles::appendFile(const std::string& path, std::string_view data) {
    return writeWhole(path, data, true);
}

// Writes a temporary file in the same folder, syncs it and renames it over the target. An existing
// target must be a regular, writable file, checked with lstat so a link is refused, and its
// permission bits carry over to the new file.
Status OfflineFiles::writeFileAtomic(const std::string& path, std::string_view data) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (at->isRoot() || at->isFolder) return Failure{WinError::AccessDenied};
    const std::string host = at->host();
    mode_t mode = 0644;
    if (at->exists) {
        struct stat st {};
        if (::lstat(host.c_str(), &st) != 0) return hostFailure(errno);
        if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            return Failure{WinError::AccessDenied};
        mode = st.st_mode & 07777;
    }
    // Beside the target, so the replace is a rename within one file system.
    std::string temp = at->parent + "/vqXXXXXX.tmp";
    // mkstemps fills in the XXXXXX and keeps the 4-character ".tmp" suffix. The file is created
    // exclusively, and fchmod then sets its final mode.
    ScopedFd file{::mkstemps(temp.data(), 4)};
    if (file.fd < 0) return hostFailure(errno);
    // Each later step runs only while `written` still holds success, so the first failure is the
    // one reported. The close always happens, but its error only counts when nothing failed
    // earlier.
    Status written = ::fchmod(file.fd, mode) == 0 ? succeeded() : Status(hostFailure(errno));
    if (written) written = hostWriteAll(file.fd, data);
    if (written && ::fsync(file.fd) != 0) written = hostFailure(errno);
    if (Status closed = file.close(); written && !closed) written = closed;
    if (written && ::rename(temp.c_str(), host.c_str()) != 0) written = hostFailure(errno);
    // On any failure, including a failed rename, the temporary file is removed.
    if (!written) ::unlink(temp.c_str());
    // The listing is forgotten in every case, because the target may be new and the temporary file
    // may have been listed in between.
    forget(at->parent);
    if (!written) return written;
    // The rename itself reaches the disk with its folder.
    return hostSync(at->parent);
}

Result<FileInfo> OfflineFiles::info(const std::string& path) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (at->isRoot()) return hostInfo(root_);
    if (!at->exists) return Failure{WinError::FileNotFound};
    return hostInfo(at->host());
}

// Only read-only has a meaning on the mounted tree: it is the absence of
// every write permission. Clearing it gives the owner write access back;
// the other bits have no place to be kept and are left as they are.
Status OfflineFiles::setAttributes(const std::string& path, std::uint32_t attributes) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (!at->exists) return Failure{WinError::FileNotFound};
    const std::string host = at->isRoot() ? root_ : at->host();
    struct stat st {};
    if (::lstat(host.c_str(), &st) != 0) return hostFailure(errno);
    // lstat does not follow links, and a link is refused rather than changed.
    if (S_ISLNK(st.st_mode)) return Failure{WinError::AccessDenied};
    mode_t mode = st.st_mode & 07777;
    // Only regular files change mode. For example, 0644 with ReadOnly becomes 0444; 0444 without
    // it becomes 0644; 0400 without it becomes 0600.
    if (S_ISREG(st.st_mode)) {
        if (attributes & FileAttr::ReadOnly)
            mode &= ~kWriteBits;
        else if ((mode & kWriteBits) == 0)
            mode |= S_IWUSR;
    }
    // chmod is called only when the mode actually changes.
    if (mode != (st.st_mode & 07777) && ::chmod(host.c_str(), mode) != 0) return hostFailure(errno);
    return succeeded();
}

Status OfflineFiles::deleteFile(const std::string& path) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (!at->exists) return Failure{WinError::FileNotFound};
    if (at->isRoot() || at->isFolder) return Failure{WinError::AccessDenied};
    const std::string host = at->host();
    auto was = hostInfo(host);
    if (!was) return was.failure();
    if (hostReadOnly(*was)) return Failure{WinError::AccessDenied};
    const int removed = ::unlink(host.c_str());
    // errno is saved before forget, which locks a mutex and erases map entries and could change
    // it.
    const int error = errno;
    forget(at->parent);
    if (removed != 0) return hostFailure(error);
    return succeeded();
}

Status OfflineFiles::moveFile(const std::string& from, const std::string& to,
                              bool replaceExisting) {
    auto source = locate(from);
    if (!source) return source.failure();
    if (!source->exists) return Failure{WinError::FileNotFound};
    auto target = locate(to);
    if (!target) return target.failure();
    if (source->isRoot() || target->isRoot()) return Failure{WinError::AccessDenied};
    const std::string fromHost = source->host();
    std::string toHost = target->host();
    // Lookups ignore case, so "a.txt" moved to "A.TXT" locates the same host entry. The entry is
    // then renamed to the asked spelling, and nothing is done if that spelling is already its
    // name.
    if (target->exists && toHost == fromHost) {
        // The same entry: only the case of its name changes.
        if (target->asked == source->name) return succeeded();
        toHost = target->parent + "/" + ansiToUtf8(target->asked);
    } else if (target->exists) {
        // An existing target needs replaceExisting, and it must not be a folder or read-only.
        if (!replaceExisting) return Failure{WinError::AlreadyExists};
        auto was = hostInfo(toHost);
        if (!was) return was.failure();
        if (was->isDirectory() || hostReadOnly(*was)) return Failure{WinError::AccessDenied};
    }
    const int moved = ::rename(fromHost.c_str(), toHost.c_str());
    const int error = errno;
    // Listings are keyed by host path, so a moved folder's own listing and every listing below it
    // are dropped under its old path.
    if (source->isFolder) forget(fromHost, true);
    forget(source->parent);
    forget(target->parent);
    if (moved != 0) return hostFailure(error);
    return succeeded();
}

Status OfflineFiles::deleteOnReboot(const std::string&) {
    return notOffered();
}

Status OfflineFiles::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    return CopyBetween(*this, from, *this, to, failIfExists);
}

// Any existing entry, file or folder, counts as AlreadyExists. New folders are created with mode
// 0755.
Status OfflineFiles::createDirectory(const std::string& path) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (at->exists) return Failure{WinError::AlreadyExists};
    const int made = ::mkdir(at->host().c_str(), 0755);
    const int error = errno;
    forget(at->parent);
    if (made != 0) return hostFailure(error);
    return succeeded();
}

Status OfflineFiles::removeDirectory(const std::string& path) {
    auto at = locate(path);
    if (!at) return at.failure();
    if (!at->exists) return Failure{WinError::FileNotFound};
    if (at->isRoot()) return Failure{WinError::AccessDenied};
    if (!at->isFolder) return Failure{WinError::DirectoryInvalid};
    const std::string host = at->host();
    const int removed = ::rmdir(host.c_str());
    const int error = errno;
    forget(at->parent);
    // The removed folder's own listing and every listing below it are dropped, together with its
    // parent's listing.
    forget(host, true);
    if (removed != 0) {
        // Linux may report a non-empty folder as either ENOTEMPTY or EEXIST, and both become
        // DirNotEmpty.
        if (error == ENOTEMPTY || error == EEXIST) return Failure{WinError::DirNotEmpty};
        return hostFailure(error);
    }
    return succeeded();
}

Status OfflineFiles::findFiles(const std::string& pattern,
                               const std::function<bool(const FoundFile&)>& onFile) {
    std::string p = pattern;
    std::replace(p.begin(), p.end(), '/', '\\');
    // The pattern is split at its last separator, and the folder part keeps that separator.
    // "C:\Docs\*.txt" gives the folder "C:\Docs\" and the mask "*.txt". A pattern with no
    // separator is searched in ".", which is the root.
    std::size_t cut = p.find_last_of('\\');
    // "C:*.txt" has no backslash, so the split falls after the colon: the folder is "C:" and the
    // mask is "*.txt".
    if (cut == std::string::npos && p.size() >= 2 && p[1] == ':') cut = 1;
    const std::string folderPath =
        cut == std::string::npos ? std::string(".") : p.substr(0, cut + 1);
    const std::string mask = cut == std::string::npos ? p : p.substr(cut + 1);
    if (mask.empty()) return Failure{WinError::FileNotFound};
    // The wildcards '*' and '?' may appear in the mask; the other forbidden characters are
    // refused.
    if (mask.find_first_of("<>:\"|") != std::string::npos) return Failure{WinError::InvalidName};

    auto at = locate(folderPath);
    if (!at) return at.failure();
    if (!at->exists || !at->isFolder) return Failure{WinError::PathNotFound};
    const std::string folder = at->isRoot() ? root_ : at->host();
    auto list = listing(folder);
    if (!list) return list.failure();

    const NameMask nameMask(mask);
    bool any = false;
    // Gives one entry; false when the walk ends here.
    auto give = [&](const std::string& host, const std::string& name, Status& failed) {
        auto facts = hostInfo(host);
        if (!facts) {
            // Gone since the listing was read: as if it had not been listed.
            if (facts.error() == WinError::FileNotFound) return true;
            failed = facts.failure();
            return false;
        }
        any = true;
        FoundFile found;
        // Assigning through the base-class reference copies only the FileInfo fields; `name` is
        // set on the next line.
        static_cast<FileInfo&>(found) = *facts;
        found.name = name;
        return onFile(found);
    };
    Status failed;
    if (!at->isRoot()) {
        // Windows lists "." and ".." in every folder but a drive root.
        for (const char* dots : {".", ".."}) {
            if (!nameMask.matches(dots)) continue;
            // "." maps to the folder itself and ".." to folder + "/..". Since this only happens
            // below the root, ".." never leaves the tree.
            if (!give(folder + (dots[1] ? "/.." : ""), dots, failed)) return failed;
        }
    }
    for (const Listing::Entry& e : (*list)->entries) {
        if (!nameMask.matches(e.name)) continue;
        if (!give(folder + "/" + e.host, e.name, failed)) return failed;
    }
    // An empty result, including the case where every match vanished, is reported as FileNotFound.
    if (!any) return Failure{WinError::FileNotFound};
    return succeeded();
}

std::string OfflineFiles::driveRoot() const {
    return std::string(1, drive_) + ":\\";
}

Result<std::vector<std::string>> OfflineFiles::logicalDrives() {
    return std::vector<std::string>{driveRoot()};
}

DriveType OfflineFiles::driveType(const std::string& root) {
    // Accepts "C:" or "C:\" in either case. For example, "c:\" is Fixed, while "D:\" or "C:\x" is
    // NoRootDir.
    const bool ours = (root.size() == 2 || (root.size() == 3 && root[2] == '\\')) &&
                      ansiUpper(root[0]) == drive_ && root[1] == ':';
    return ours ? DriveType::Fixed : DriveType::NoRootDir;
}

// Always the root, which matches splitPath reading relative paths from the root.
Result<std::string> OfflineFiles::currentDirectory() {
    return driveRoot();
}

// Copies one file between two trees, or within one, by streaming from openRead into openStream
// with CreateWrite.
Status CopyBetween(OfflineFiles& source, const std::string& from, OfflineFiles& target,
                   const std::string& to, bool failIfExists) {
    auto reader = source.openRead(from);
    if (!reader) return reader.failure();
    if (failIfExists) {
        // A successful info call counts as existing, even when the target is a folder.
        if (auto there = target.info(to); there) return Failure{WinError::FileExists};
    }
    // A file copied onto itself (another spelling of its name) would be
    // emptied before it is read: Windows refuses it, as the source is open.
    const auto sourceHost = source.hostPath(from);
    // A target that does not exist yet has no host path, and the empty fallback never equals a
    // real path.
    if (sourceHost && target.hostPath(to).valueOr("") == *sourceHost)
        return Failure{WinError::SharingViolation};
    auto writer = target.openStream(to, OpenMode::CreateWrite);
    if (!writer) return writer.failure();
    std::string buffer(1 << 20, '\0');
    // Bounded by the source's size as it was when opened, plus one read.
    auto size = (*reader)->size();
    if (!size) return size.failure();
    // For example, a 3 MiB source gives `left` = 3 MiB + 1. After three full reads one byte
    // remains, so a source that grows while being copied adds at most one more buffer of 1 MiB.
    std::uint64_t left = *size + 1;
    while (left > 0) {
        auto n = (*reader)->read(buffer.data(), buffer.size());
        if (!n) return n.failure();
        if (*n == 0) break;
        if (Status w = (*writer)->write(buffer.data(), *n); !w) return w;
        left = *n >= left ? 0 : left - *n;
    }
    if (Status flushed = (*writer)->flush(); !flushed) return flushed;
    // The writer is closed before the times are set, so no write through it comes after utimensat.
    writer->reset();
    // The copy keeps the source's times, as CopyFile does.
    struct stat st {};
    // The target's host path is looked up only now, because the target may not have existed before
    // openStream created it.
    const auto targetHost = target.hostPath(to);
    if (!sourceHost) return sourceHost.failure();
    if (!targetHost) return targetHost.failure();
    if (::lstat(sourceHost->c_str(), &st) != 0) return hostFailure(errno);
    // Copies the access and modification times, and AT_SYMLINK_NOFOLLOW keeps utimensat from
    // following a link.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, targetHost->c_str(), times, AT_SYMLINK_NOFOLLOW) != 0)
        return hostFailure(errno);
    return succeeded();
}

} // namespace vq
