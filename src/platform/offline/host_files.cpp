/*
 * Connects Linux system calls to the Windows-shaped file layer: errno values become Windows error
 * codes, statx results become FileInfo with FILETIME stamps, and the fsync and write loops give
 * whole, durable writes. hostFileTime is where Unix seconds become 100 ns ticks since 1601, and
 * hostInfo uses it for all three time stamps.
 */
#include "platform/offline/host_files.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vq {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kEpochGap = 11644473600;
// The number of 100 ns FILETIME ticks in one second.
constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// A write interrupted by signals this often in a row is given up.
constexpr int kMaxInterrupts = 100;

} // namespace

// Any errno value not listed here falls through to GenFailure.
Failure hostFailure(int error) {
    switch (error) {
    case ENOENT:
        return Failure{WinError::FileNotFound};
    case ENOTDIR:
        return Failure{WinError::PathNotFound};
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP: // O_NOFOLLOW met a link: links are never opened
    case EROFS:
    case ETXTBSY:
        return Failure{WinError::AccessDenied};
    case EEXIST:
        return Failure{WinError::AlreadyExists};
    case ENOTEMPTY:
        return Failure{WinError::DirNotEmpty};
    case ENOSPC:
    case EDQUOT:
        return Failure{WinError::DiskFull};
    case EXDEV:
        return Failure{WinError::NotSameDevice};
    case ENAMETOOLONG:
        return Failure{WinError::InvalidName};
    case ENOMEM:
        return Failure{WinError::NotEnoughMemory};
    case EBUSY:
        return Failure{WinError::SharingViolation};
    case EINVAL:
        return Failure{WinError::InvalidParameter};
    default:
        return Failure{WinError::GenFailure};
    }
}

FileTime hostFileTime(std::int64_t seconds, std::uint32_t nanoseconds) {
    // Example: seconds = -11644473600 (1601-01-01) passes the check and yields nanoseconds / 100,
    // while one second earlier yields 0. The unsigned sum below wraps back to the right count.
    if (seconds < -kEpochGap) return 0;
    // In unsigned steps: no sum of the two can overflow.
    const std::uint64_t since1601 =
        static_cast<std::uint64_t>(seconds) + static_cast<std::uint64_t>(kEpochGap);
    // This is the largest count of seconds for which since1601 * ticks, plus the ticks of a valid
    // nanosecond part (fewer than 10,000,000), still fits in 64 bits. Any larger count returns the
    // largest FileTime.
    constexpr std::uint64_t most = std::numeric_limits<std::uint64_t>::max() / kTicksPerSecond - 1;
    if (since1601 > most) return std::numeric_limits<FileTime>::max();
    return since1601 * kTicksPerSecond + nanoseconds / 100;
}

Result<FileInfo> hostInfo(const std::string& path) {
    struct statx sx {};
    // AT_SYMLINK_NOFOLLOW describes the link itself. STATX_BTIME is requested, but the file system
    // may not supply it, and stx_mask shows whether it did.
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME, &sx) !=
        0)
        return hostFailure(errno);
    FileInfo info;
    const mode_t mode = sx.stx_mode;
    if (S_ISDIR(mode)) {
        info.attributes = FileAttr::Directory;
    } else if (S_ISLNK(mode)) {
        info.attributes = FileAttr::ReparsePoint;
    } else {
        // A file is read-only only when neither owner, group nor others may write to it;
        // directories and links never get this flag.
        if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) info.attributes = FileAttr::ReadOnly;
        // Only regular files report a size; every other kind of entry keeps 0.
        if (S_ISREG(mode)) info.size = sx.stx_size;
    }
    // An entry with no other flag set is reported as Normal.
    if (info.attributes == 0) info.attributes = FileAttr::Normal;
    // Without a birth time the status change is the nearest the file system knows.
    const auto& born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime;
    info.created = hostFileTime(born.tv_sec, born.tv_nsec);
    info.lastAccess = hostFileTime(sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec);
    info.lastWrite = hostFileTime(sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec);
    return info;
}

bool hostReadOnly(const FileInfo& info) {
    return !info.isDirectory() && (info.attributes & FileAttr::ReadOnly) != 0;
}

Status hostSync(const std::string& path) {
    // The file is opened read-only so that a folder can be opened too, and fsync then works on
    // either kind.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return hostFailure(errno);
    const int rc = ::fsync(fd);
    // errno is saved before close, which may change it.
    const int error = errno;
    ::close(fd);
    if (rc != 0) return hostFailure(error);
    return succeeded();
}

Status hostWriteAll(int fd, std::string_view data) {
    std::size_t done = 0;
    int interrupts = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            // EINTR is retried up to kMaxInterrupts times in a row; any other error ends the
            // write.
            if (errno == EINTR && ++interrupts < kMaxInterrupts) continue;
            return hostFailure(errno);
        }
        // A write of zero bytes ends the loop with WriteFault rather than retrying, so the loop
        // cannot spin forever.
        if (n == 0) return Failure{WinError::WriteFault};
        done += static_cast<std::size_t>(n);
        // The counter is reset after each bit of progress, so only interrupts in a row count
        // toward the limit.
        interrupts = 0;
    }
    return succeeded();
}

} // namespace vq
