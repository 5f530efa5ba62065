/*
 * Opens, backs up and writes back registry hive files on the host through hivex. open() drops
 * write access when the hive has pending log changes, loads it with reload() and turns a failure
 * into a readable message. commit() makes one timestamped backup per HiveFile, the first time it
 * runs. It then writes the in-memory hive to a temporary file beside the original and renames it
 * over, syncing both the file and the folder. On failure it reloads, so memory matches the file
 * again.
 */
#include "platform/offline/hive_file.h"

#include "platform/offline/host_files.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vq {

namespace {

// Backups of one hive within the same second get numbers up to this.
constexpr int kMaxBackupNumber = 1000;
constexpr std::size_t kCopyChunk = 64 * 1024;
// A read interrupted by signals this often in a row is given up.
constexpr int kMaxHiveInterrupts = 100;

// For example, "/a/b" gives "/a", "/b" gives "/", and "b" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    return path.substr(0, cut);
}

// Copies the open file `from` into the open file `to` and syncs it.
Status copyAll(int from, int to) {
    std::string chunk(kCopyChunk, '\0');
    int interrupts = 0;
    for (;;) {
        // An EINTR read is retried, and the counter resets after each good read, so only an
        // unbroken run of interruptions gives up.
        const ssize_t got = ::read(from, chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR && ++interrupts < kMaxHiveInterrupts) continue;
            return hostFailure(errno);
        }
        interrupts = 0;
        if (got == 0) break;
        if (Status written = hostWriteAll(to, std::string_view(chunk.data(), got)); !written)
            return written;
    }
    if (::fsync(to) != 0) return hostFailure(errno);
    return succeeded();
}

// Year, month and day, a dash, then hours, minutes and seconds in UTC, so backup names sort by
// time.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

} // namespace

bool HiveFile::pendingLog(const std::string& path) {
    // The base block: "regf", then the primary and secondary sequence numbers.
    unsigned char head[12] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    if (got != static_cast<ssize_t>(sizeof head) || std::memcmp(head, "regf", 4) != 0) return false;
    // A short file, or one not starting with "regf", counts as having no pending log.
    return std::memcmp(head + 4, head + 8, 4) != 0;
}

std::unique_ptr<HiveFile> HiveFile::open(const std::string& path, bool writable,
                                         std::string& problem) {
    // The hive is still opened, read-only, and the caller receives both the file and the message.
    if (writable && pendingLog(path)) {
        writable = false;
        problem = "the hive " + path +
                  " has changes in its log files that are not in it (Windows did not shut down "
                  "cleanly): it is read as stored and not changed";
    }
    std::unique_ptr<HiveFile> file(new HiveFile(path, writable));
    if (Status opened = file->reload(); !opened) {
        // errno from reload is kept, because stat and access below overwrite it.
        const int error = errno;
        problem = "cannot read the hive " + path + ": ";
        // A file that can be read but that hivex refused is no sound hive.
        struct stat facts {};
        if (::stat(path.c_str(), &facts) != 0)
            problem += std::strerror(errno);
        else if (!S_ISREG(facts.st_mode))
            problem += "not a file";
        else if (::access(path.c_str(), R_OK) != 0)
            problem += std::strerror(errno);
        else
            problem += std::string("damaged or not a registry hive (") + std::strerror(error) + ")";
        return nullptr;
    }
    return file;
}

HiveFile::~HiveFile() {
    if (hive_) hivex_close(hive_);
}

Status HiveFile::reload() {
    if (hive_) hivex_close(hive_);
    hive_ = nullptr;
    root_ = 0;
    // An empty path names no file; hivex is not asked.
    if (path_.empty()) {
        // errno is set as well, since open() reads errno after a failed reload.
        errno = ENOENT;
        return hostFailure(ENOENT);
    }
    hive_h* hive = hivex_open(path_.c_str(), writable_ ? HIVEX_OPEN_WRITE : 0);
    if (!hive) {
        // hivex may fail without setting errno, so EINVAL stands in and a failure never carries 0.
        const int error = errno == 0 ? EINVAL : errno;
        errno = error;
        return hostFailure(error);
    }
    const hive_node_h root = hivex_root(hive);
    if (root == 0) {
        const int error = errno == 0 ? EINVAL : errno;
        hivex_close(hive);
        errno = error;
        return hostFailure(error);
    }
    hive_ = hive;
    root_ = root;
    return succeeded();
}

Status HiveFile::backUp(const std::string& backupFolder, const std::string& label) {
    if (backupFolder.empty()) return Failure{WinError::PathNotFound}; // no place for a way back
    const int from = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0) return hostFailure(errno);
    const std::string stem = backupFolder + "/" + label + "-" + utcStamp();
    std::string target;
    int to = -1;
    // O_EXCL never overwrites an earlier backup. Names go "label-stamp.hiv", then "-2" and on up
    // to 1000, and any error other than EEXIST stops at once.
    for (int number = 1; number <= kMaxBackupNumber && to < 0; ++number) {
        target = stem + (number == 1 ? "" : "-" + std::to_string(number)) + ".hiv";
        to = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (to < 0 && errno != EEXIST) break;
    }
    if (to < 0) {
        const int error = errno;
        ::close(from);
        return hostFailure(error);
    }
    Status copied = copyAll(from, to);
    ::close(from);
    // A close error only replaces a success, so the first error is the one returned.
    if (::close(to) != 0 && copied) copied = hostFailure(errno);
    if (copied) copied = hostSync(backupFolder);
    if (!copied) {
        ::unlink(target.c_str());
        return copied;
    }
    backupPath_ = target;
    return succeeded();
}

Status HiveFile::replaceFile() {
    struct stat original {};
    if (::stat(path_.c_str(), &original) != 0) return hostFailure(errno);
    std::string temp = path_ + ".vqXXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return hostFailure(errno);
    Status done = succeeded();
    // The temporary file takes the original's permission bits, so the renamed hive keeps them.
    if (::fchmod(fd, original.st_mode & 07777) != 0) done = hostFailure(errno);
    ::close(fd);
    if (done && hivex_commit(hive_, temp.c_str(), 0) != 0) done = hostFailure(errno);
    if (done) done = hostSync(temp);
    // rename replaces the original in one step, and the folder is synced afterwards so the new
    // entry lasts.
    if (done && ::rename(temp.c_str(), path_.c_str()) != 0) done = hostFailure(errno);
    if (!done) {
        ::unlink(temp.c_str());
        return done;
    }
    return hostSync(folderOf(path_));
}

Status HiveFile::commit(const std::string& backupFolder, const std::string& label) {
    // A hive that is read-only, or whose reload failed, cannot be committed.
    if (!hive_ || !writable_) return Failure{WinError::AccessDenied};
    Status done = backupPath_.empty() ? backUp(backupFolder, label) : succeeded();
    if (done) done = replaceFile();
    if (!done) {
        // Memory follows the file again; a hive that cannot be read back is
        // left closed rather than showing changes that were never written.
        (void)reload();
    }
    return done;
}

} // namespace vq
