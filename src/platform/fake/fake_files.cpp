/*
 * Keeps an in-memory Windows file system for tests: each drive letter owns a tree of Node entries
 * whose children are keyed by upper-case name. Every public call locks mutex_, turns its path into
 * a Resolved through absolute, parsePath and resolve, and answers with the Windows error codes the
 * real calls give. Faults from failOn are found by the canonical upper-case key resolve builds, or
 * by "*", and consumed by takeFault, while counts_ records each FileOp tried. Readers and Streams
 * raise their node's readers or writers count until destroyed, which held and pinned consult along
 * with locks and mapped images; all times come from the FakeClock.
 */
#include "platform/fake/fake_files.h"

#include "base/ansi_text.h"
#include "platform/name_mask.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq {

namespace {

// Where Windows keeps the moves and deletions it does at its next start.
constexpr const char* PendingRenamesKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* PendingRenamesValue = "PendingFileRenameOperations";

// Only these bits are stored by addFile and setAttributes; Directory, Normal and ReparsePoint are
// masked off, and a folder stays a folder through its dir flag.
constexpr std::uint32_t SettableAttributes =
    FileAttr::ReadOnly | FileAttr::Hidden | FileAttr::System | FileAttr::Archive |
    0x100 /* temporary */ | 0x1000 /* offline */ | 0x2000 /* not content indexed */;

// The < 32 test comes first and catches '\0', which strchr would otherwise match against the
// string's terminator.
bool invalidNameChar(char c) {
    return static_cast<unsigned char>(c) < 32 || std::strchr("<>:\"|?*", c) != nullptr;
}

// ok stays false until parsePath has checked the whole path, so a partly filled result is not
// used.
struct ParsedPath {
    bool ok = false;
    char drive = 0;                 // upper case
    std::vector<std::string> parts; // below the root, dots resolved
};

// "X:\a\b" (or "X:/a/b"); anything else (relative, UNC) is refused.
ParsedPath parsePath(std::string_view path, bool lastMayHaveWildcards = false) {
    // Example: "c:/a/./b/../../x" becomes drive 'C' with parts {x}; ".." at the root stays at the
    // root.
    ParsedPath r;
    std::string p(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    if (p.size() < 2 || p[1] != ':') return r;
    char letter = asciiUpperCase(std::string(1, p[0]))[0];
    if (letter < 'A' || letter > 'Z') return r;
    if (p.size() > 2 && p[2] != '\\') return r; // "C:dir" (drive-relative) not supported
    r.drive = letter;
    std::vector<std::string> raw;
    std::size_t i = 2;
    // Splits on backslashes from index 2; j > i skips empty pieces, so doubled separators add no
    // part.
    while (i < p.size()) {
        std::size_t j = p.find('\\', i);
        if (j == std::string::npos) j = p.size();
        if (j > i) raw.push_back(p.substr(i, j - i));
        i = j + 1;
    }
    for (std::size_t k = 0; k < raw.size(); ++k) {
        const std::string& part = raw[k];
        if (part == ".") continue;
        if (part == "..") {
            if (!r.parts.empty()) r.parts.pop_back();
            continue;
        }
        const bool last = k + 1 == raw.size();
        // Each name but a wildcard last part goes through StripNameEnd; a part left empty is
        // dropped like ".".
        std::string name = (last && lastMayHaveWildcards) ? part : StripNameEnd(part);
        if (name.empty()) continue;
        for (char c : name)
            if (invalidNameChar(c) && !(last && lastMayHaveWildcards && (c == '*' || c == '?')))
                return r;
        r.parts.push_back(name);
    }
    r.ok = true;
    return r;
}

// The key of children maps and faults: names that differ only in case share one entry.
std::string keyOf(std::string_view name) {
    return ansiUpperCase(name);
}

bool endsWithSeparator(std::string_view path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

bool shortNameChar(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Allowed in an 8.3 name: letters, digits, bytes 128 and above, and the listed punctuation;
    // space and '.' are not.
    return std::isalnum(u) || u >= 128 || std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// The 8.3 name Windows gives a long name ("Program Files" → "PROGRA~1",
// "index.html" → "INDEX~1.HTM"); "" when the name is a valid 8.3 name itself.
// The number is always 1: names that would collide get the same short name.
std::string shortNameOf(std::string_view name) {
    // Splits at the last dot unless it is the first character: ".profile" has no extension, fails
    // because '.' is not a short-name character, and becomes "PROFIL~1".
    const std::size_t dot = name.rfind('.');
    const bool hasExt = dot != std::string_view::npos && dot > 0;
    std::string_view base = hasExt ? name.substr(0, dot) : name;
    std::string_view ext = hasExt ? name.substr(dot + 1) : std::string_view();
    const bool fits = !base.empty() && base.size() <= 8 && ext.size() <= 3 &&
                      std::all_of(base.begin(), base.end(), shortNameChar) &&
                      std::all_of(ext.begin(), ext.end(), shortNameChar) &&
                      !(hasExt && ext.empty());
    if (fits) return {};
    // Keeps at most `most` output characters, skipping spaces and dots, upper-casing the rest and
    // turning anything else into '_'.
    auto clean = [](std::string_view part, std::size_t most) {
        std::string out;
        for (char c : part) {
            if (out.size() == most) break;
            if (c == ' ' || c == '.') continue;
            out += shortNameChar(c) ? ansiUpper(c) : '_';
        }
        return out;
    };
    std::string b = clean(base, 6);
    const std::string e = clean(ext, 3);
    // A base of only dots and spaces borrows the extension: "..txt" has base ".", which cleans to
    // nothing, so the result is "TXT~1".
    if (b.empty()) return clean(ext, 6) + "~1";
    return b + "~1" + (e.empty() ? std::string() : "." + e);
}

} // namespace

// --- the tree -------------------------------------------------------------------

struct FakeFiles::Node {
    // Lookups go through the parent's upper-case key, never through this field directly.
    std::string name; // stored case; "" for a drive root
    bool dir = false;
    std::uint32_t attrs = 0; // without Directory / Normal
    std::string data;
    FileTime created = 0;
    FileTime lastAccess = 0;
    FileTime lastWrite = 0;
    // The parent owns this node through children; nullptr only for a drive root, which has no
    // folder to hold it.
    Node* parent = nullptr;
    std::map<std::string, std::unique_ptr<Node>> children; // by upper-case name
    // Set by lock(); any mode refuses writes, deletes and renames, and NoSharing also refuses
    // reads and copies.
    std::optional<LockMode> lock;
    int readers = 0; // open FileReaders (they share reading and writing, not deleting)
    int writers = 0; // open FileStreams (they share reading only)

    // Writing, deleting and renaming are refused.
    bool held() const { return lock.has_value() || writers > 0; }
    // Deleting and renaming are refused.
    bool pinned() const { return held() || readers > 0; }

    // Kept with the name it was made from (names change on renames).
    const std::string& shortName() const {
        // Recomputed when name no longer equals the name it was made for, since renames assign
        // name directly.
        if (!shortKnown_ || shortFor_ != name) {
            shortName_ = name.empty() ? std::string() : shortNameOf(name);
            shortFor_ = name;
            shortKnown_ = true;
        }
        return shortName_;
    }
    mutable std::string shortName_;
    mutable std::string shortFor_;
    mutable bool shortKnown_ = false;

    std::uint32_t reportedAttributes() const {
        if (dir) return attrs | FileAttr::Directory;
        // A file with no attributes reports Normal; folders add Directory to whatever is set.
        return attrs ? attrs : FileAttr::Normal;
    }
    FileInfo info() const {
        FileInfo i;
        i.attributes = reportedAttributes();
        i.size = dir ? 0 : data.size();
        i.created = created;
        i.lastAccess = lastAccess;
        i.lastWrite = lastWrite;
        return i;
    }
    FoundFile found(const std::string& as) const {
        FoundFile f;
        // Fills the FileInfo part of f, then the name the listing shows, such as "." or "..".
        static_cast<FileInfo&>(f) = info();
        f.name = as;
        return f;
    }
};

struct FakeFiles::Drive {
    // A drive that is not ready refuses every path on it with NotReady in resolve; its tree is
    // kept.
    DriveType type = DriveType::Fixed;
    bool ready = true;
    Node root;
};

struct FakeFiles::Resolved {
    // parent and node give three cases: a root (node set, parent nullptr), an existing entry (both
    // set), or a new name in an existing folder (node nullptr).
    std::uint32_t error = 0; // the path itself is unusable
    Drive* drive = nullptr;
    Node* parent = nullptr; // the folder holding the last name (nullptr for a root)
    Node* node = nullptr;   // the named entry when it exists
    std::string name;       // the last name as given (trailing dots dropped)
    std::string key;        // upper-case canonical path, for faults
};

// Exact lookup by upper-case key first; only a name containing '~' falls back to a scan of the
// children's short names, so "PROGRA~1" finds "Program Files".
FakeFiles::Node* FakeFiles::child(Node& dir, const std::string& name) {
    auto it = dir.children.find(keyOf(name));
    if (it != dir.children.end()) return it->second.get();
    if (name.find('~') == std::string::npos) return nullptr;
    for (const auto& [k, c] : dir.children)
        if (sameText(c->shortName(), name)) return c.get();
    return nullptr;
}

FakeFiles::Resolved FakeFiles::resolve(const std::string& path, bool redirect) {
    Resolved r;
    // An empty path names nothing (it is not the current folder).
    if (path.empty()) {
        r.error = WinError::PathNotFound;
        return r;
    }
    ParsedPath p = parsePath(absolute(path));
    if (!p.ok) {
        // A drive-letter path that fails to parse has a bad name; anything else, such as a UNC
        // path, is reported as not found.
        r.error =
            path.size() >= 2 && path[1] == ':' ? WinError::InvalidName : WinError::PathNotFound;
        return r;
    }
    // Redirection applies only when redirect is set and at least one part follows the configured
    // Windows folder. With no folder configured, wow64Drive_ is 0, which no parsed letter equals.
    const std::size_t n = wow64Windows_.size();
    if (redirect && wow64Drive_ == p.drive && p.parts.size() > n) {
        bool below = true;
        for (std::size_t i = 0; i < n && below; ++i)
            below = sameText(p.parts[i], wow64Windows_[i]);
        const std::string next = p.parts.size() > n + 1 ? p.parts[n + 1] : "";
        const std::string after = p.parts.size() > n + 2 ? p.parts[n + 2] : "";
        // With C:\Windows configured, C:\Windows\System32\cmd.exe resolves as
        // C:\Windows\SysWOW64\cmd.exe, while C:\Windows\System32\drivers\etc\hosts stays.
        if (below && sameText(p.parts[n], "Sysnative")) {
            p.parts[n] = "System32";
        } else if (below && sameText(p.parts[n], "System32")) {
            const bool exempt = sameText(next, "catroot") || sameText(next, "catroot2") ||
                                sameText(next, "logfiles") || sameText(next, "spool") ||
                                (sameText(next, "drivers") && sameText(after, "etc"));
            if (!exempt) p.parts[n] = "SysWOW64";
        }
    }
    auto d = drives_.find(p.drive);
    if (d == drives_.end()) {
        r.error = WinError::PathNotFound;
        return r;
    }
    r.drive = d->second.get();
    if (!r.drive->ready) {
        r.error = WinError::NotReady;
        return r;
    }
    // key grows during the walk: "C:\" then each folder's stored name upper-cased, the same form
    // failOn builds.
    r.key = std::string(1, p.drive) + ":\\";
    Node* cur = &r.drive->root;
    if (p.parts.empty()) {
        r.node = cur;
        return r;
    }
    // Every part but the last must be an existing folder; a file or a missing part gives
    // PathNotFound.
    for (std::size_t i = 0; i + 1 < p.parts.size(); ++i) {
        Node* next = child(*cur, p.parts[i]);
        if (!next || !next->dir) {
            r.error = WinError::PathNotFound;
            return r;
        }
        cur = next;
        r.key += keyOf(cur->name) + "\\";
    }
    r.parent = cur;
    r.name = p.parts.back();
    r.node = child(*cur, r.name);
    // A last part given as a short name becomes the long name, so callers that create, rename or
    // report under r.name use the stored name.
    if (r.node && sameText(r.name, r.node->shortName())) r.name = r.node->name;
    r.key += keyOf(r.node ? r.node->name : r.name);
    // "file.txt\": a file named as a folder.
    if (r.node && !r.node->dir && endsWithSeparator(path)) r.error = WinError::PathNotFound;
    return r;
}

// --- the reader ------------------------------------------------------------------

class FakeFiles::Reader : public FileReader {
  public:
    // The reader works on its own copy of the contents taken at open, so later writes to the file
    // do not show through it.
    Reader(FakeFiles& files, std::string key, std::string data)
        : files_(files), key_(std::move(key)), data_(std::move(data)) {}
    ~Reader() override { files_.release(key_, false); }
    Result<std::uint64_t> size() const override { return std::uint64_t{data_.size()}; }
    Result<std::size_t> read(char* buffer, std::size_t count) override {
        // wanted is capped at what remains, and readerRead may cut it further. With a fault after
        // 100 bytes, pos 90 and count 50, 10 bytes come back and the next read fails with the
        // fault's error.
        std::uint64_t wanted = std::min<std::uint64_t>(count, data_.size() - pos_);
        auto allowed = files_.readerRead(key_, pos_, wanted);
        if (!allowed) return allowed.failure();
        std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, *allowed));
        std::memcpy(buffer, data_.data() + pos_, n);
        pos_ += n;
        return n;
    }

  private:
    FakeFiles& files_;
    std::string key_;
    std::string data_;
    std::uint64_t pos_ = 0;
};

// Shared by Reader and Stream: counts the read and, with a read fault, lets through only the bytes
// before afterBytes. Only a read starting at or past afterBytes takes the fault, removing it if it
// is once-only.
Result<std::size_t> FakeFiles::readerRead(const std::string& key, std::uint64_t offset,
                                          std::uint64_t wanted) {
    std::lock_guard lock(mutex_);
    ++counts_[FileOp::Read];
    const FileFault* f = peekFault(FileOp::Read, key);
    if (f && offset + wanted > f->afterBytes) {
        if (offset < f->afterBytes) return static_cast<std::size_t>(f->afterBytes - offset);
        return fail(*takeFault(FileOp::Read, key));
    }
    return static_cast<std::size_t>(wanted);
}

// --- the stream ------------------------------------------------------------------

class FakeFiles::Stream : public FileStream {
  public:
    // Holds only key and position; each call resolves the key again, so it sees other writes and
    // answers InvalidHandle once the file is gone. written_ counts bytes written through this
    // stream, and write faults compare against it.
    Stream(FakeFiles& files, std::string key, std::uint64_t position)
        : files_(files), key_(std::move(key)), pos_(position) {}
    ~Stream() override { files_.release(key_, true); }

    Result<std::uint64_t> size() const override {
        std::lock_guard lock(files_.mutex_);
        Node* n = files_.resolve(key_).node;
        if (!n) return fail(WinError::InvalidHandle);
        return std::uint64_t{n->data.size()};
    }
    Result<std::size_t> read(char* buffer, std::size_t count) override {
        std::uint64_t available = 0;
        {
            std::lock_guard lock(files_.mutex_);
            Node* n = files_.resolve(key_).node;
            if (!n) return fail(WinError::InvalidHandle);
            if (pos_ < n->data.size()) available = n->data.size() - pos_;
        }
        const std::uint64_t wanted = std::min<std::uint64_t>(count, available);
        // Reading at or past the end yields 0 bytes without an error, since available stays 0.
        auto allowed = files_.readerRead(key_, pos_, wanted);
        if (!allowed) return allowed.failure();
        std::lock_guard lock(files_.mutex_);
        Node* n = files_.resolve(key_).node;
        const std::size_t got = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, *allowed));
        if (got) std::memcpy(buffer, n->data.data() + pos_, got);
        pos_ += got;
        return got;
    }
    Result<std::uint64_t> position() const override { return pos_; }
    Status seek(std::uint64_t offset) override {
        // Any offset is accepted; a later write past the end fills the gap with zeros.
        pos_ = offset;
        return succeeded();
    }
    Status write(const char* data, std::size_t count) override {
        std::lock_guard lock(files_.mutex_);
        Node* n = files_.resolve(key_).node;
        if (!n) return fail(WinError::InvalidHandle);
        ++files_.counts_[FileOp::Write];
        std::size_t allowed = count;
        std::optional<std::uint32_t> error;
        if (const FileFault* f = files_.peekFault(FileOp::Write, key_)) {
            // With afterBytes 8, written_ 5 and count 10, 3 bytes land and then the fault's error
            // is returned.
            if (written_ + count > f->afterBytes) {
                allowed = written_ < f->afterBytes
                              ? static_cast<std::size_t>(f->afterBytes - written_)
                              : 0;
                error = files_.takeFault(FileOp::Write, key_);
            }
        }
        if (allowed) {
            if (n->data.size() < pos_ + allowed) n->data.resize(pos_ + allowed, '\0');
            std::memcpy(n->data.data() + pos_, data, allowed);
            pos_ += allowed;
            written_ += allowed;
        }
        // Archive and last-write are set even when the write fails or writes nothing.
        n->attrs |= FileAttr::Archive;
        n->lastWrite = files_.clock_.fileTimeNow();
        if (error) return fail(*error);
        return succeeded();
    }
    Status truncate() override {
        std::lock_guard lock(files_.mutex_);
        Node* n = files_.resolve(key_).node;
        if (!n) return fail(WinError::InvalidHandle);
        // Cuts the file at the position, or zero-extends it when the position lies past the end.
        n->data.resize(pos_, '\0');
        n->lastWrite = files_.clock_.fileTimeNow();
        return succeeded();
    }
    Status flush() override { return succeeded(); }

  private:
    FakeFiles& files_;
    std::string key_;
    std::uint64_t pos_ = 0;
    std::uint64_t written_ = 0;
};

// Called from the destructors; a key that no longer resolves is ignored, and the count never drops
// below 0.
void FakeFiles::release(const std::string& key, bool writer) {
    std::lock_guard lock(mutex_);
    Resolved r = resolve(key);
    if (!r.node) return;
    int& count = writer ? r.node->writers : r.node->readers;
    if (count > 0) --count;
}

Result<std::unique_ptr<FileStream>> FakeFiles::openStream(const std::string& path, OpenMode mode) {
    std::lock_guard lock(mutex_);
    ++counts_[FileOp::Open];
    Resolved r = resolve(path);
    auto refuse = [](std::uint32_t error) { return fail(error); };
    if (r.error) return refuse(r.error);
    // A drive root has no parent and cannot be opened as a file.
    if (!r.parent) return refuse(WinError::AccessDenied);
    // Because of this order, an injected open fault wins over the folder, sharing and attribute
    // refusals but not over an unusable path.
    if (auto e = takeFault(FileOp::Open, r.key)) return refuse(*e);
    Node* n = r.node;
    if (n) {
        if (n->dir) return refuse(WinError::AccessDenied);
        // Open readers share writing; a holder does not.
        if (n->held() || runningImage(n)) return refuse(WinError::SharingViolation);
        if (n->attrs & FileAttr::ReadOnly) return refuse(WinError::AccessDenied);
        // Truncating an existing hidden or system file is refused, as CREATE_ALWAYS with normal
        // attributes does.
        if (mode == OpenMode::CreateWrite && (n->attrs & (FileAttr::Hidden | FileAttr::System)))
            return refuse(WinError::AccessDenied);
    } else {
        // Only ReadWrite needs an existing file; other modes create one with Archive set and stamp
        // the folder's last-write.
        if (mode == OpenMode::ReadWrite) return refuse(WinError::FileNotFound);
        auto node = std::make_unique<Node>();
        node->name = r.name;
        node->parent = r.parent;
        node->attrs = FileAttr::Archive;
        stampNew(*node);
        n = node.get();
        r.parent->children[keyOf(r.name)] = std::move(node);
        r.parent->lastWrite = clock_.fileTimeNow();
    }
    if (mode == OpenMode::CreateWrite) {
        n->data.clear();
        n->attrs |= FileAttr::Archive;
        n->lastWrite = clock_.fileTimeNow();
    }
    // The writers count makes held() true until the stream is destroyed, refusing other writers,
    // deletes and renames.
    ++n->writers;
    std::unique_ptr<FileStream> stream =
        std::make_unique<Stream>(*this, r.key, mode == OpenMode::Append ? n->data.size() : 0);
    return stream;
}

// With current folder D:\work: "C:x" gives "C:\x", "D:x" gives "D:\work\x", "\tmp" gives "D:\tmp"
// and "a\b" gives "D:\work\a\b". "C:" alone is kept and parses as the root.
std::string FakeFiles::absolute(const std::string& path) const {
    std::lock_guard lock(mutex_);
    std::string p(path);
    std::replace(p.begin(), p.end(), '/', '\\');
    if (p.size() >= 2 && p[1] == ':') {
        if (p.size() == 2 || p[2] == '\\') return p;
        // "C:name": relative to the drive's current folder (the current one on its drive).
        if (sameText(p.substr(0, 1), currentDirectory_.substr(0, 1)))
            return includeTrailingBackslash(currentDirectory_) + p.substr(2);
        return p.substr(0, 2) + "\\" + p.substr(2);
    }
    if (p.rfind("\\\\", 0) == 0) return p; // UNC: not supported, fails later
    if (!p.empty() && p[0] == '\\') return currentDirectory_.substr(0, 2) + p;
    return includeTrailingBackslash(currentDirectory_) + p;
}

Result<std::string> FakeFiles::currentDirectory() {
    std::lock_guard lock(mutex_);
    return currentDirectory_;
}

void FakeFiles::setCurrentDirectory(const std::string& path) {
    std::lock_guard lock(mutex_);
    std::string p = absolute(path);
    // No existence check; a trailing backslash stays only on a root, so "C:\a\" becomes "C:\a"
    // while "C:\" is kept.
    if (p.size() > 3) p = excludeTrailingBackslash(p);
    currentDirectory_ = p;
}

// --- set-up ----------------------------------------------------------------------

FakeFiles::FakeFiles(FakeClock& clock) : clock_(clock) {
    // A fresh instance has only C:, fixed and ready.
    addDrive("C:\\", DriveType::Fixed, true);
}

FakeFiles::~FakeFiles() = default;

void FakeFiles::stampNew(Node& node) {
    // All three times are set to the clock's current FILETIME.
    node.created = node.lastAccess = node.lastWrite = clock_.fileTimeNow();
}

// The error a fault gives when its error field is 0.
std::uint32_t FakeFiles::defaultFaultError(FileOp op) {
    switch (op) {
    case FileOp::Read:
        return WinError::ReadFault;
    case FileOp::Write:
        return WinError::WriteFault;
    default:
        return WinError::AccessDenied;
    }
}

const FileFault* FakeFiles::peekFault(FileOp op, const std::string& key) const {
    // A fault on the exact key wins over one on "*"; peeking leaves it in place so callers can
    // compare afterBytes first.
    auto it = faults_.find({op, key});
    if (it == faults_.end()) it = faults_.find({op, "*"});
    return it == faults_.end() ? nullptr : &it->second;
}

std::optional<std::uint32_t> FakeFiles::takeFault(FileOp op, const std::string& key) {
    auto it = faults_.find({op, key});
    if (it == faults_.end()) it = faults_.find({op, "*"});
    if (it == faults_.end()) return std::nullopt;
    std::uint32_t error = it->second.error ? it->second.error : defaultFaultError(op);
    // Once-only faults are removed on first use; others keep failing.
    if (it->second.once) faults_.erase(it);
    return error;
}

void FakeFiles::failOn(FileOp op, const std::string& path, FileFault fault) {
    std::lock_guard lock(mutex_);
    std::string key = "*";
    // Builds the key the way resolve does, without short names or redirection: "c:/Dir/File.txt"
    // gives "C:\DIR\FILE.TXT". An unparseable path is keyed by its upper-cased text, and
    // registering again for the same op and key replaces the earlier fault.
    if (path != "*") {
        ParsedPath p = parsePath(absolute(path));
        key = p.ok ? std::string(1, p.drive) + ":\\" : keyOf(path);
        for (std::size_t i = 0; i < p.parts.size(); ++i) {
            if (i) key += '\\';
            key += keyOf(p.parts[i]);
        }
    }
    faults_[{op, key}] = fault;
}

void FakeFiles::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

int FakeFiles::opCount(FileOp op) const {
    std::lock_guard lock(mutex_);
    auto it = counts_.find(op);
    return it == counts_.end() ? 0 : it->second;
}

FakeFiles::Node* FakeFiles::nodeAt(const std::string& path) {
    // Set-up helpers see the tree without WOW64 redirection; callers hold mutex_.
    Resolved r = resolve(path, false);
    return r.error ? nullptr : r.node;
}

// Creates each missing folder, and the drive itself (fixed, ready) if needed; nullptr when the
// path does not parse or a part is a file. Parents' last-write times are not touched.
FakeFiles::Node* FakeFiles::makeDirs(const std::string& path) {
    ParsedPath p = parsePath(absolute(path));
    if (!p.ok) return nullptr;
    auto d = drives_.find(p.drive);
    if (d == drives_.end()) {
        addDrive(std::string(1, p.drive), DriveType::Fixed, true);
        d = drives_.find(p.drive);
    }
    Node* cur = &d->second->root;
    for (const std::string& part : p.parts) {
        auto& slot = cur->children[keyOf(part)];
        if (!slot) {
            slot = std::make_unique<Node>();
            slot->name = part;
            slot->dir = true;
            slot->parent = cur;
            stampNew(*slot);
        } else if (!slot->dir) {
            return nullptr;
        }
        cur = slot.get();
    }
    return cur;
}

void FakeFiles::addDirectory(const std::string& path) {
    std::lock_guard lock(mutex_);
    makeDirs(path);
}

void FakeFiles::addFile(const std::string& path, std::string_view data, std::uint32_t attributes) {
    addFile(path, data, attributes, clock_.fileTimeNow());
}

void FakeFiles::addFile(const std::string& path, std::string_view data, std::uint32_t attributes,
                        FileTime lastWrite) {
    std::lock_guard lock(mutex_);
    ParsedPath p = parsePath(absolute(path));
    // A path with no parts names a drive root and adds nothing.
    if (!p.ok || p.parts.empty()) return;
    std::string folder = std::string(1, p.drive) + ":";
    for (std::size_t i = 0; i + 1 < p.parts.size(); ++i)
        folder += "\\" + p.parts[i];
    // For a file at the root the folder is "C:" plus "\", which makeDirs resolves to the root
    // itself.
    Node* dir = makeDirs(folder + "\\");
    if (!dir) return;
    auto& slot = dir->children[keyOf(p.parts.back())];
    if (!slot) {
        slot = std::make_unique<Node>();
        slot->parent = dir;
    }
    // An existing entry, even a folder, becomes this file in place and loses its children.
    slot->name = p.parts.back();
    slot->dir = false;
    slot->children.clear();
    slot->data = std::string(data);
    // attributes 0 means Archive; otherwise only settable bits are kept, so passing only Directory
    // stores 0 and the file reports Normal.
    slot->attrs = attributes ? (attributes & SettableAttributes) : FileAttr::Archive;
    slot->created = slot->lastAccess = slot->lastWrite = lastWrite;
}

void FakeFiles::remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    Resolved r = resolve(path);
    // Drops the entry and everything below it with no check of locks, readers or attributes, and
    // no count or fault.
    if (r.error || !r.node || !r.parent) return;
    r.parent->children.erase(keyOf(r.node->name));
}

void FakeFiles::addDrive(const std::string& root, DriveType type, bool ready) {
    std::lock_guard lock(mutex_);
    if (root.empty()) return;
    char letter = asciiUpperCase(root.substr(0, 1))[0];
    // An existing drive keeps its tree; only type and readiness change.
    auto& d = drives_[letter];
    if (!d) {
        d = std::make_unique<Drive>();
        d->root.dir = true;
        stampNew(d->root);
    }
    d->type = type;
    d->ready = ready;
}

void FakeFiles::removeDrive(const std::string& root) {
    std::lock_guard lock(mutex_);
    if (root.empty()) return;
    drives_.erase(asciiUpperCase(root.substr(0, 1))[0]);
}

void FakeFiles::setLastWriteTime(const std::string& path, FileTime time) {
    std::lock_guard lock(mutex_);
    if (Node* n = nodeAt(path)) n->lastWrite = time;
}

bool FakeFiles::markReparsePoint(const std::string& path) {
    std::lock_guard lock(mutex_);
    Node* n = nodeAt(path);
    if (!n || !n->dir) return false;
    n->attrs |= FileAttr::ReparsePoint;
    return true;
}

bool FakeFiles::lock(const std::string& path, LockMode mode) {
    std::lock_guard lock(mutex_);
    Node* n = nodeAt(path);
    if (!n || n->dir) return false;
    n->lock = mode;
    return true;
}

void FakeFiles::unlock(const std::string& path) {
    std::lock_guard lock(mutex_);
    if (Node* n = nodeAt(path)) n->lock.reset();
}

bool FakeFiles::isLocked(const std::string& path) {
    std::lock_guard lock(mutex_);
    Node* n = nodeAt(path);
    return n && n->lock.has_value();
}

bool FakeFiles::subtreeLocked(const Node& node) {
    // A folder counts as locked when any entry below it is pinned or mapped as an image; moveFile
    // checks this before moving a folder.
    if (node.pinned() || runningImage(&node)) return true;
    for (const auto& [k, child] : node.children)
        if (subtreeLocked(*child)) return true;
    return false;
}

void FakeFiles::setWow64Redirection(const std::string& windowsFolder) {
    std::lock_guard lock(mutex_);
    wow64Windows_.clear();
    wow64Drive_ = 0;
    ParsedPath p = parsePath(windowsFolder);
    // An empty or unparseable folder turns redirection off.
    if (windowsFolder.empty() || !p.ok) return;
    wow64Drive_ = p.drive;
    wow64Windows_ = p.parts;
}

void FakeFiles::mapImage(std::uint32_t pid, const std::string& path) {
    std::lock_guard lock(mutex_);
    // Stored as an absolute path and resolved again at every check, so a file later created or
    // moved to that path counts as running.
    images_[pid] = absolute(path);
}

void FakeFiles::unmapImage(std::uint32_t pid) {
    std::lock_guard lock(mutex_);
    images_.erase(pid);
}

bool FakeFiles::runningImage(const Node* node) {
    // Folders never count; each mapped path is resolved without redirection.
    if (!node || node->dir) return false;
    for (const auto& [pid, path] : images_)
        if (resolve(path, false).node == node) return true;
    return false;
}

std::vector<std::string> FakeFiles::allPaths() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    // Depth first, drives in letter order and children in upper-case key order; each folder comes
    // before its contents.
    std::function<void(const Node&, const std::string&)> walk = [&](const Node& n,
                                                                    const std::string& at) {
        for (const auto& [k, child] : n.children) {
            std::string p = at + child->name;
            out.push_back(p);
            if (child->dir) walk(*child, p + "\\");
        }
    };
    for (const auto& [letter, d] : drives_)
        walk(d->root, std::string(1, letter) + ":\\");
    return out;
}

std::optional<std::string> FakeFiles::contents(const std::string& path) {
    std::lock_guard lock(mutex_);
    Node* n = nodeAt(path);
    if (!n || n->dir) return std::nullopt;
    return n->data;
}

// Rewrites parts in stored case while the chain exists; from the first missing part on, parts stay
// as given. With C:\Data\Report.TXT stored, "c:\data\report.txt" gives "C:\Data\Report.TXT", and a
// root gives "C:\".
std::string FakeFiles::storedPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    ParsedPath p = parsePath(absolute(path));
    if (!p.ok) return path;
    std::string out = std::string(1, p.drive) + ":";
    auto d = drives_.find(p.drive);
    Node* cur = d == drives_.end() ? nullptr : &d->second->root;
    for (const std::string& part : p.parts) {
        Node* next = cur ? child(*cur, part) : nullptr;
        out += "\\" + (next ? next->name : part);
        cur = next;
    }
    if (p.parts.empty()) out += "\\";
    return out;
}

// --- reading ---------------------------------------------------------------------

Status FakeFiles::readFile(const std::string& path, std::string& data) {
    std::lock_guard lock(mutex_);
    // Counts an Open, and a Read once the file is found and not locked with NoSharing; other lock
    // modes still allow reading.
    ++counts_[FileOp::Open];
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (auto e = takeFault(FileOp::Open, r.key)) return fail(*e);
    if (!r.node) return fail(WinError::FileNotFound);
    if (r.node->dir) return fail(WinError::AccessDenied);
    if (r.node->lock == LockMode::NoSharing) return fail(WinError::SharingViolation);
    ++counts_[FileOp::Read];
    if (const FileFault* f = peekFault(FileOp::Read, r.key)) {
        // A read fault below the file's size fails the whole read and leaves data unchanged; there
        // are no partial contents.
        if (f->afterBytes < r.node->data.size()) return fail(*takeFault(FileOp::Read, r.key));
    }
    data = r.node->data;
    r.node->lastAccess = clock_.fileTimeNow();
    return succeeded();
}

Result<std::unique_ptr<FileReader>> FakeFiles::openRead(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++counts_[FileOp::Open];
    Resolved r = resolve(path);
    // Keeps the first error in readFile's order; an open fault is looked up only for a usable
    // path.
    std::uint32_t error = r.error;
    if (!error)
        if (auto e = takeFault(FileOp::Open, r.key)) error = *e;
    if (!error && !r.node) error = WinError::FileNotFound;
    if (!error && r.node->dir) error = WinError::AccessDenied;
    if (!error && r.node->lock == LockMode::NoSharing) error = WinError::SharingViolation;
    if (error) return fail(error);
    // The readers count pins the file against deletes and renames until the Reader is destroyed.
    ++r.node->readers;
    r.node->lastAccess = clock_.fileTimeNow();
    std::unique_ptr<FileReader> reader = std::make_unique<Reader>(*this, r.key, r.node->data);
    return reader;
}

// No count and no fault check; a missing entry in an existing folder gives FileNotFound.
Result<FileInfo> FakeFiles::info(const std::string& path) {
    std::lock_guard lock(mutex_);
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (!r.node) return fail(WinError::FileNotFound);
    return r.node->info();
}

Status FakeFiles::setAttributes(const std::string& path, std::uint32_t attributes) {
    std::lock_guard lock(mutex_);
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (!r.node) return fail(WinError::FileNotFound);
    // Replaces the settable bits outright, on files and folders alike, whatever locks are held.
    r.node->attrs = attributes & SettableAttributes;
    return succeeded();
}

// --- writing ---------------------------------------------------------------------

Status FakeFiles::writeLocked(const std::string& path, std::string_view data, bool append) {
    // Runs under the mutex_ taken by writeFile or appendFile; its checks follow openStream's
    // order.
    ++counts_[FileOp::Open];
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (!r.parent) return fail(WinError::AccessDenied);
    if (auto e = takeFault(FileOp::Open, r.key)) return fail(*e);
    Node* n = r.node;
    if (n) {
        if (n->dir) return fail(WinError::AccessDenied);
        if (n->held() || runningImage(n)) return fail(WinError::SharingViolation);
        if (n->attrs & FileAttr::ReadOnly) return fail(WinError::AccessDenied);
        // CREATE_ALWAYS with normal attributes refuses hidden and system files.
        if (!append && (n->attrs & (FileAttr::Hidden | FileAttr::System)))
            return fail(WinError::AccessDenied);
    } else {
        auto node = std::make_unique<Node>();
        node->name = r.name;
        node->parent = r.parent;
        stampNew(*node);
        n = node.get();
        r.parent->children[keyOf(r.name)] = std::move(node);
        r.parent->lastWrite = clock_.fileTimeNow();
    }
    n->attrs |= FileAttr::Archive;
    n->lastWrite = clock_.fileTimeNow();
    // When not appending, the old contents go before the write fault is checked, so a faulted
    // write leaves only the bytes it allowed.
    if (!append) n->data.clear();
    ++counts_[FileOp::Write];
    if (const FileFault* f = peekFault(FileOp::Write, r.key)) {
        // With afterBytes 4 and data "abcdefgh", "abcd" is added to the file and the fault's error
        // is returned.
        if (f->afterBytes < data.size()) {
            n->data += std::string(data.substr(0, static_cast<std::size_t>(f->afterBytes)));
            return fail(*takeFault(FileOp::Write, r.key));
        }
    }
    n->data += std::string(data);
    return succeeded();
}

Status FakeFiles::writeFile(const std::string& path, std::string_view data) {
    std::lock_guard lock(mutex_);
    return writeLocked(path, data, false);
}

Status FakeFiles::appendFile(const std::string& path, std::string_view data) {
    std::lock_guard lock(mutex_);
    return writeLocked(path, data, true);
}

std::string FakeFiles::tempNameFor(Node& dir) {
    static const char hex[] = "0123456789ABCDEF";
    for (;;) {
        // Names are "vq" plus four hex digits of the counter's low 16 bits plus ".tmp", so counter
        // 26 gives "vq001A.tmp"; names already in the folder are skipped.
        const unsigned n = tempCounter_++ & 0xFFFF;
        std::string name = "vq";
        for (int shift = 12; shift >= 0; shift -= 4)
            name += hex[(n >> shift) & 0xF];
        name += ".tmp";
        if (!dir.children.count(keyOf(name))) return name;
    }
}

// Writes a temporary file beside the target and then puts it in the target's place, so the target
// ends with either its old contents or all of data. A failure after the temporary exists removes
// it and leaves the target as it was.
Status FakeFiles::writeFileAtomic(const std::string& path, std::string_view data) {
    std::lock_guard lock(mutex_);
    ++counts_[FileOp::Open];
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (!r.parent) return fail(WinError::AccessDenied);
    if (auto e = takeFault(FileOp::Open, r.key)) return fail(*e);

    // The temporary file beside the target.
    Node& dir = *r.parent;
    const std::string tempName = tempNameFor(dir);
    // Key "C:\DIR\A.TXT" with name "a.txt" gives "C:\DIR\" followed by the temporary's key.
    const std::string tempKey =
        r.key.substr(0, r.key.size() - keyOf(r.name).size()) + keyOf(tempName);
    auto temp = std::make_unique<Node>();
    temp->name = tempName;
    temp->parent = &dir;
    temp->attrs = FileAttr::Archive;
    stampNew(*temp);
    Node* t = temp.get();
    dir.children[keyOf(tempName)] = std::move(temp);
    auto dropTemp = [&](std::uint32_t error) -> Status {
        dir.children.erase(keyOf(tempName));
        return fail(error);
    };

    ++counts_[FileOp::Write];
    // A write fault on the target's key or the temporary's fails before any data lands.
    for (const std::string& k : {r.key, tempKey}) {
        if (const FileFault* f = peekFault(FileOp::Write, k)) {
            if (f->afterBytes < data.size()) return dropTemp(*takeFault(FileOp::Write, k));
        }
    }
    t->data = std::string(data);

    // The replace step (MoveFileEx with MOVEFILE_REPLACE_EXISTING).
    ++counts_[FileOp::Rename];
    // Rename faults on either key fail the replace step.
    for (const std::string& k : {r.key, tempKey})
        if (auto e = takeFault(FileOp::Rename, k)) return dropTemp(*e);
    if (Node* target = r.node) {
        if (target->dir) return dropTemp(WinError::AccessDenied);
        // Renaming onto a file someone holds open is refused as access denied.
        if (target->pinned() || runningImage(target)) return dropTemp(WinError::AccessDenied);
        if (target->attrs & FileAttr::ReadOnly) return dropTemp(WinError::AccessDenied);
        dir.children.erase(keyOf(target->name));
    }
    // The temporary's node takes the target's name, so the replaced file's attributes and times
    // are not kept: the result has Archive and fresh times.
    auto node = std::move(dir.children[keyOf(tempName)]);
    dir.children.erase(keyOf(tempName));
    node->name = r.name;
    dir.children[keyOf(r.name)] = std::move(node);
    dir.lastWrite = clock_.fileTimeNow();
    return succeeded();
}

Status FakeFiles::deleteFile(const std::string& path) {
    std::lock_guard lock(mutex_);
    // In order: read-only gives AccessDenied before an open handle gives SharingViolation, and a
    // running image then gives AccessDenied.
    ++counts_[FileOp::Delete];
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (auto e = takeFault(FileOp::Delete, r.key)) return fail(*e);
    if (!r.node) return fail(WinError::FileNotFound);
    // Folders and drive roots are refused; removeDirectory handles folders.
    if (r.node->dir || !r.parent) return fail(WinError::AccessDenied);
    if (r.node->attrs & FileAttr::ReadOnly) return fail(WinError::AccessDenied);
    if (r.node->pinned()) return fail(WinError::SharingViolation);
    // A mapped image cannot be deleted, whatever its sharing allows.
    if (runningImage(r.node)) return fail(WinError::AccessDenied);
    r.parent->children.erase(keyOf(r.node->name));
    r.parent->lastWrite = clock_.fileTimeNow();
    return succeeded();
}

Status FakeFiles::deleteOnReboot(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++counts_[FileOp::DeleteOnReboot];
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (auto e = takeFault(FileOp::DeleteOnReboot, r.key)) return fail(*e);
    // The file must exist now; it stays in the tree and is only recorded.
    if (!r.node) return fail(WinError::FileNotFound);
    // Recorded in stored case, as a listing would show it.
    const std::string stored = storedPath(path);
    if (registry_ != nullptr) {
        // An unreadable value starts as an empty multi-string, so the first entry creates it.
        RegValue pending =
            registry_->readValue(RootKey::LocalMachine, PendingRenamesKey, PendingRenamesValue)
                .valueOr(RegValue{ValueType::MultiString, {}});
        // The source, then an empty target: a deletion.
        pending.data += "\\??\\" + stored + '\0' + '\0';
        if (Status written = registry_->writeValue(RootKey::LocalMachine, PendingRenamesKey,
                                                   PendingRenamesValue, pending);
            !written)
            return written;
    }
    // Recorded only after the registry write succeeds, or when no registry is attached.
    rebootDeletes_.push_back(stored);
    return succeeded();
}

std::vector<std::string> FakeFiles::pendingRebootDeletes() const {
    std::lock_guard lock(mutex_);
    return rebootDeletes_;
}

Status FakeFiles::moveFile(const std::string& from, const std::string& to, bool replaceExisting) {
    std::lock_guard lock(mutex_);
    ++counts_[FileOp::Rename];
    // Errors come in a fixed order: source path, rename fault on the source, missing source,
    // source a root, then destination path and rename fault on the destination.
    Resolved s = resolve(from);
    if (s.error) return fail(s.error);
    Resolved d = resolve(to);
    if (auto e = takeFault(FileOp::Rename, s.key)) return fail(*e);
    if (!s.node) return fail(WinError::FileNotFound);
    if (!s.parent) return fail(WinError::AccessDenied);
    if (d.error) return fail(d.error);
    if (!d.parent) return fail(WinError::AccessDenied);
    if (auto e = takeFault(FileOp::Rename, d.key)) return fail(*e);
    Node* src = s.node;
    // An open or locked file gives SharingViolation; a folder with anything pinned or mapped below
    // it gives AccessDenied.
    if (src->dir ? subtreeLocked(*src) : src->pinned())
        return fail(src->dir ? WinError::AccessDenied : WinError::SharingViolation);

    if (d.node == src) { // the same entry: a change of case at most
        // Moving C:\a.txt to C:\A.TXT resolves both to one node, which is only re-keyed under the
        // new spelling.
        Node* dir = s.parent;
        auto node = std::move(dir->children[keyOf(src->name)]);
        dir->children.erase(keyOf(src->name));
        node->name = d.name;
        dir->children[keyOf(d.name)] = std::move(node);
        return succeeded();
    }
    for (Node* p = d.parent; p; p = p->parent) // a folder cannot move into itself
        if (p == src) return fail(WinError::InvalidParameter);
    if (d.node) {
        // Replacing needs replaceExisting and a file on both sides, with the target not pinned,
        // not mapped and not read-only.
        if (!replaceExisting) return fail(WinError::AlreadyExists);
        if (src->dir || d.node->dir) return fail(WinError::AccessDenied);
        if (d.node->pinned() || runningImage(d.node)) return fail(WinError::AccessDenied);
        if (d.node->attrs & FileAttr::ReadOnly) return fail(WinError::AccessDenied);
    }
    // Only files cross drives.
    if (s.drive != d.drive && src->dir) return fail(WinError::NotSameDevice);
    // The image shares deleting, so it may be renamed in place; moving it to
    // another drive would have to delete it.
    std::vector<std::uint32_t> imageOf;
    for (const auto& [pid, path] : images_)
        if (!src->dir && resolve(path, false).node == src) imageOf.push_back(pid);
    if (!imageOf.empty() && s.drive != d.drive) return fail(WinError::AccessDenied);

    auto node = std::move(s.parent->children[keyOf(src->name)]);
    s.parent->children.erase(keyOf(src->name));
    // Both folders' last-write times change; the moved node keeps its own times.
    s.parent->lastWrite = clock_.fileTimeNow();
    if (d.node) d.parent->children.erase(keyOf(d.node->name));
    node->name = d.name;
    node->parent = d.parent;
    d.parent->children[keyOf(d.name)] = std::move(node);
    d.parent->lastWrite = clock_.fileTimeNow();
    // Mapped images follow the file, so it still counts as running at its new path.
    for (std::uint32_t pid : imageOf)
        images_[pid] = absolute(to);
    return succeeded();
}

Status FakeFiles::copyFile(const std::string& from, const std::string& to, bool failIfExists) {
    std::lock_guard lock(mutex_);
    // The source is checked in full before the destination is resolved, so a missing source is
    // reported even when the destination is also bad.
    ++counts_[FileOp::Open];
    Resolved s = resolve(from);
    if (s.error) return fail(s.error);
    if (auto e = takeFault(FileOp::Open, s.key)) return fail(*e);
    if (!s.node) return fail(WinError::FileNotFound);
    if (s.node->dir) return fail(WinError::AccessDenied);
    if (s.node->lock == LockMode::NoSharing) return fail(WinError::SharingViolation);
    Resolved d = resolve(to);
    if (d.error) return fail(d.error);
    if (!d.parent) return fail(WinError::AccessDenied);
    if (auto e = takeFault(FileOp::Open, d.key)) return fail(*e);
    // Copying a file onto itself is refused as a sharing violation.
    if (d.node == s.node) return fail(WinError::SharingViolation);
    // An existing target gives FileExists under failIfExists, SharingViolation when held or
    // mapped, and AccessDenied when a folder or read-only, hidden or system.
    if (d.node) {
        if (failIfExists) return fail(WinError::FileExists);
        if (d.node->dir) return fail(WinError::AccessDenied);
        if (d.node->held() || runningImage(d.node)) return fail(WinError::SharingViolation);
        if (d.node->attrs & (FileAttr::ReadOnly | FileAttr::Hidden | FileAttr::System))
            return fail(WinError::AccessDenied);
    }
    ++counts_[FileOp::Read];
    // A read fault below the source size fails before the target is touched.
    if (const FileFault* f = peekFault(FileOp::Read, s.key))
        if (f->afterBytes < s.node->data.size()) return fail(*takeFault(FileOp::Read, s.key));
    ++counts_[FileOp::Write];
    if (const FileFault* f = peekFault(FileOp::Write, d.key)) {
        if (f->afterBytes < s.node->data.size()) {
            // CopyFile removes what it wrote of the target.
            std::uint32_t e = *takeFault(FileOp::Write, d.key);
            // An existing target is removed, and a new target is never created.
            if (d.node) d.parent->children.erase(keyOf(d.node->name));
            return fail(e);
        }
    }
    Node* n = d.node;
    if (!n) {
        auto node = std::make_unique<Node>();
        node->name = d.name;
        node->parent = d.parent;
        stampNew(*node);
        n = node.get();
        d.parent->children[keyOf(d.name)] = std::move(node);
        d.parent->lastWrite = clock_.fileTimeNow();
    }
    n->data = s.node->data;
    // Attributes are the source's plus Archive; an existing target keeps its created time, while a
    // new one was stamped now.
    n->attrs = s.node->attrs | FileAttr::Archive;
    // CopyFile keeps the source's last-write time; the copy is new otherwise.
    n->lastWrite = s.node->lastWrite;
    n->lastAccess = clock_.fileTimeNow();
    s.node->lastAccess = clock_.fileTimeNow();
    return succeeded();
}

Status FakeFiles::createDirectory(const std::string& path) {
    std::lock_guard lock(mutex_);
    // No count and no fault check; a missing parent fails in resolve, and a root or existing name
    // gives AlreadyExists.
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (r.node) return fail(WinError::AlreadyExists);
    auto node = std::make_unique<Node>();
    node->name = r.name;
    node->dir = true;
    node->parent = r.parent;
    stampNew(*node);
    r.parent->children[keyOf(r.name)] = std::move(node);
    r.parent->lastWrite = clock_.fileTimeNow();
    return succeeded();
}

Status FakeFiles::removeDirectory(const std::string& path) {
    std::lock_guard lock(mutex_);
    ++counts_[FileOp::Delete];
    Resolved r = resolve(path);
    if (r.error) return fail(r.error);
    if (auto e = takeFault(FileOp::Delete, r.key)) return fail(*e);
    if (!r.node) return fail(WinError::FileNotFound);
    // Refusals in order: not a folder, a drive root, not empty, read-only.
    if (!r.node->dir) return fail(WinError::DirectoryInvalid);
    if (!r.parent) return fail(WinError::AccessDenied);
    if (!r.node->children.empty()) return fail(WinError::DirNotEmpty);
    if (r.node->attrs & FileAttr::ReadOnly) return fail(WinError::AccessDenied);
    r.parent->children.erase(keyOf(r.node->name));
    r.parent->lastWrite = clock_.fileTimeNow();
    return succeeded();
}

// --- listing ---------------------------------------------------------------------

Status FakeFiles::findFiles(const std::string& pattern,
                            const std::function<bool(const FoundFile&)>& onFile) {
    // Matches are collected under the lock and onFile runs after the locked block, over that
    // snapshot; onFile returning false stops the walk.
    std::vector<FoundFile> found;
    {
        std::lock_guard lock(mutex_);
        ++counts_[FileOp::Open];
        std::string p = absolute(pattern);
        std::replace(p.begin(), p.end(), '/', '\\');
        // "C:\dir\*.txt" splits into folder "C:\dir\" and mask "*.txt"; a pattern ending in a
        // backslash has an empty mask and gives FileNotFound.
        std::size_t cut = p.find_last_of('\\');
        if (cut == std::string::npos && p.size() >= 2 && p[1] == ':') cut = 1;
        if (cut == std::string::npos) return fail(WinError::PathNotFound);
        std::string folder = p.substr(0, cut + 1);
        std::string mask = p.substr(cut + 1);
        if (mask.empty()) return fail(WinError::FileNotFound);
        if (folder.size() == 2) folder += "\\";
        Resolved r = resolve(folder);
        if (r.error) return fail(r.error);
        if (!r.node || !r.node->dir) return fail(WinError::PathNotFound);
        if (mask.find_first_of("<>:\"|") != std::string::npos) return fail(WinError::InvalidName);
        const NameMask nameMask(mask);
        const bool wild = nameMask.wild();
        const Node& dir = *r.node;
        auto consider = [&](const Node& n, const std::string& as) {
            const auto fits = [&](const std::string& text) { return nameMask.matches(text); };
            // An entry matches by its listed name or, for real entries, by its short name; "." and
            // ".." match only by name.
            if (fits(as) || (as == n.name && !n.shortName().empty() && fits(n.shortName())))
                found.push_back(n.found(as));
        };
        // Only non-root folders list "." and "..", and only when the mask matches them.
        if (dir.parent) {
            consider(dir, ".");
            consider(*dir.parent, "..");
        }
        if (!wild) {
            // An exact name: the entry itself (trailing dots and spaces dropped).
            const std::string name = StripNameEnd(mask);
            if (Node* n = name.empty() ? nullptr : child(const_cast<Node&>(dir), name))
                found.push_back(n->found(n->name));
        } else {
            for (const auto& [k, child] : dir.children)
                consider(*child, child->name);
        }
        // An existing folder with no match still gives FileNotFound.
        if (found.empty()) return fail(WinError::FileNotFound);
    }
    for (const FoundFile& f : found)
        if (!onFile(f)) break;
    return succeeded();
}

Result<std::vector<std::string>> FakeFiles::logicalDrives() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [letter, d] : drives_)
        out.push_back(std::string(1, letter) + ":\\");
    return out;
}

DriveType FakeFiles::driveType(const std::string& root) {
    std::lock_guard lock(mutex_);
    // Only the letter counts, so "C:" and "c:\" give the same answer, and an unknown letter gives
    // NoRootDir.
    if (root.size() < 2 || root[1] != ':') return DriveType::NoRootDir;
    auto it = drives_.find(asciiUpperCase(root.substr(0, 1))[0]);
    return it == drives_.end() ? DriveType::NoRootDir : it->second->type;
}

} // namespace vq
