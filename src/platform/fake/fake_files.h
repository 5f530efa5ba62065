#pragma once
// An in-memory file system with the Windows rules the program depends on:
// drive letters; "\" separators ("/" accepted too); names compared without
// case but kept in the case they were created with; trailing dots and
// spaces of a name dropped; a file can only be created in an existing
// folder (PathNotFound); read-only files cannot be overwritten or deleted
// (AccessDenied); locked files refuse writing, deleting and renaming
// (SharingViolation); a running program's image (see mapImage) refuses
// writing (SharingViolation), deleting and being replaced (AccessDenied) but
// may be renamed, as Windows treats a mapped image; creation, access and
// write times come from the FakeClock; findFiles matches "*" and "?" the way
// FindFirstFile does, against the long name and the 8.3 name ("*.htm" finds
// "page.html"); paths may use 8.3 names
// ("C:\PROGRA~1\…").
//
// Tests prepare situations with the setters below (addFile, addDirectory,
// lock, failOn …). Everything is guarded by one mutex, so worker threads may
// use it.

#include "platform/fake/fake_clock.h"
#include "platform/files.h"
#include "platform/registry.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// Operations a fault can be injected into.
enum class FileOp {
    Open,   // opening a file: readFile, openRead, writeFile, appendFile, copyFile (both ends),
            // writeFileAtomic (before anything happens)
    Read,   // reading data: readFile, FileReader::read, copyFile (source)
    Write,  // writing data: writeFile, appendFile, copyFile (target), writeFileAtomic
            // (its temporary file)
    Rename, // moveFile (either end), the replace step of writeFileAtomic
    Delete, // deleteFile, removeDirectory
    DeleteOnReboot, // deleteOnReboot (AccessDenied by default: no administrator rights)
};

enum class LockMode {
    NoSharing, // as a file held open without sharing: reading fails as well
    ShareRead, // as a running program's file: reading works, writing does not
};

struct FileFault {
    std::uint32_t error = 0; // 0: the operation's usual code (see defaultFaultError)
    bool once = true;        // false: fails every time until clearFaults()
    // Read / Write only: the bytes that get through before the failure (a read
    // delivers them, a write leaves them in the file).
    std::uint64_t afterBytes = 0;
};

class FakeFiles : public Files {
  public:
    // Starts with a fixed, ready drive C: and its empty root.
    explicit FakeFiles(FakeClock& clock);
    ~FakeFiles() override;

    // --- Files ---
    Status readFile(const std::string& path, std::string& data) override;
    Result<std::unique_ptr<FileReader>> openRead(const std::string& path) override;
    // A stream holds the file like a writer that shares reading: while it is
    // open, other writers, deleting and renaming get SharingViolation.
    Result<std::unique_ptr<FileStream>> openStream(const std::string& path, OpenMode mode) override;
    Status writeFile(const std::string& path, std::string_view data) override;
    // The temporary file, beside the target, is named as GetTempFileName
    // names it with the prefix "vq" ("vq1A2B.tmp"); the replaced file gets
    // the attributes of a new file, as MoveFileEx gives them.
    Status writeFileAtomic(const std::string& path, std::string_view data) override;
    Status appendFile(const std::string& path, std::string_view data) override;
    Result<FileInfo> info(const std::string& path) override;
    Status setAttributes(const std::string& path, std::uint32_t attributes) override;
    Status deleteFile(const std::string& path) override;
    Status moveFile(const std::string& from, const std::string& to, bool replaceExisting) override;
    Status copyFile(const std::string& from, const std::string& to, bool failIfExists) override;
    Status createDirectory(const std::string& path) override;
    Status removeDirectory(const std::string& path) override;
    // Adds "\??\" + the path and an empty target to the session manager's
    // PendingFileRenameOperations in the linked registry, as Windows keeps
    // them, and to pendingRebootDeletes().
    Status deleteOnReboot(const std::string& path) override;
    Status findFiles(const std::string& pattern,
                     const std::function<bool(const FoundFile&)>& onFile) override;
    Result<std::vector<std::string>> logicalDrives() override;
    DriveType driveType(const std::string& root) override;
    // Relative paths ("dir\file", "\dir\file") start from here.
    Result<std::string> currentDirectory() override;

    // --- test set-up ---
    void setCurrentDirectory(const std::string& path);
    // Adds (or replaces) a file, creating missing folders; ignores locks,
    // faults and the read-only attribute. Attributes 0 means Archive.
    void addFile(const std::string& path, std::string_view data, std::uint32_t attributes = 0);
    void addFile(const std::string& path, std::string_view data, std::uint32_t attributes,
                 FileTime lastWrite);
    // Adds a folder with every missing parent.
    void addDirectory(const std::string& path);
    // Removes a file or a folder with everything in it, ignoring every rule.
    void remove(const std::string& path);
    // Adds or changes a drive ("D", "D:" or "D:\"). A drive that is not ready
    // (an empty CD drive) answers NotReady to everything below its root.
    void addDrive(const std::string& root, DriveType type, bool ready = true);
    void removeDrive(const std::string& root);
    void setLastWriteTime(const std::string& path, FileTime time);
    // Marks an existing folder as a junction (ReparsePoint among its
    // attributes); what it holds stays reachable through it, as the target a
    // junction leads to is.
    bool markReparsePoint(const std::string& path);

    // Locks an existing file (see LockMode); false when it does not exist.
    bool lock(const std::string& path, LockMode mode = LockMode::NoSharing);
    void unlock(const std::string& path);
    bool isLocked(const std::string& path);

    // The image of running process `pid` (FakeProcesses calls these). The lock
    // follows the file when it is renamed and ends with unmapImage; a path
    // with no file yet locks the file once it is there.
    void mapImage(std::uint32_t pid, const std::string& path);
    void unmapImage(std::uint32_t pid);

    // The file-system redirection of a 32-bit program on 64-bit Windows
    // ("" ends it): below `windowsFolder`, "System32" means "SysWOW64" (but
    // for its catroot, catroot2, drivers\etc, logfiles and spool folders),
    // and "Sysnative" means the real "System32". The test set-up calls
    // (addFile, lock, contents …) address files as stored.
    void setWow64Redirection(const std::string& windowsFolder);

    // The registry deleteOnReboot writes its pending list to (FakeMachine
    // links its own; none: only pendingRebootDeletes() keeps it).
    void linkRegistry(Registry* registry) { registry_ = registry; }

    // Makes `op` on `path` fail ("*" as the path: on every path).
    void failOn(FileOp op, const std::string& path, FileFault fault = {});
    void clearFaults();
    static std::uint32_t defaultFaultError(FileOp op);

    // --- inspection ---
    // Every file and folder below the drives, full paths in stored case, sorted
    // (folders without a trailing backslash).
    std::vector<std::string> allPaths();
    // The stored contents; nullopt when there is no such file. Ignores locks and faults.
    std::optional<std::string> contents(const std::string& path);
    // The path with every existing part in its stored case and "\" separators.
    std::string storedPath(const std::string& path);
    // The files scheduled for deletion at the next start, in stored case.
    std::vector<std::string> pendingRebootDeletes() const;
    // Counts of calls of each operation that reached the file system
    // (successful or not), for tests that check a file is read only once.
    int opCount(FileOp op) const;

  private:
    struct Node;
    struct Drive;
    struct Resolved;
    class Reader;
    class Stream;
    friend class Reader;
    friend class Stream;

    // `redirect`: apply the 32-bit program's redirection (operations do,
    // set-up does not).
    Resolved resolve(const std::string& path, bool redirect = true);
    // The entry named `name` (its long name or its 8.3 name) in `dir`.
    Node* child(Node& dir, const std::string& name);
    static Failure fail(std::uint32_t error) { return Failure{error}; }
    // A new entry's three times: now.
    void stampNew(Node& node);
    std::optional<std::uint32_t> takeFault(FileOp op, const std::string& key);
    const FileFault* peekFault(FileOp op, const std::string& key) const;
    Node* nodeAt(const std::string& path);
    Node* makeDirs(const std::string& path);
    bool subtreeLocked(const Node& node);
    bool runningImage(const Node* node);
    Status writeLocked(const std::string& path, std::string_view data, bool append);
    // How many of `wanted` bytes at `offset` a read may deliver (faults).
    Result<std::size_t> readerRead(const std::string& key, std::uint64_t offset,
                                   std::uint64_t wanted);
    std::string tempNameFor(Node& dir);
    std::string absolute(const std::string& path) const;
    void release(const std::string& key, bool writer);

    FakeClock& clock_;
    mutable std::recursive_mutex mutex_;
    std::map<char, std::unique_ptr<Drive>> drives_;
    std::map<std::pair<FileOp, std::string>, FileFault> faults_;
    std::map<FileOp, int> counts_;
    std::map<std::uint32_t, std::string> images_; // by process id
    std::vector<std::string> rebootDeletes_;
    Registry* registry_ = nullptr;
    char wow64Drive_ = 0;                   // the Windows folder's drive while redirecting, else 0
    std::vector<std::string> wow64Windows_; // and its names below the root
    std::string currentDirectory_ = "C:\\";
    unsigned tempCounter_ = 0x1A2B;
};

} // namespace vq
