#include "tools/quarantine_store.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/quarantine_cipher.h"
#include "platform/machine.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace vq {

namespace {

// Big blocks keep a large file's copy fast; the windows still get a turn
// between them.
constexpr std::size_t CopyBlock = 64 * 1024;
// Names tried for a copy before the add gives up.
constexpr int MaxCopyNames = 10000;
// Deletions tried while a file stays (a scanner may hold it a moment).
constexpr int DeleteTries = 10;

bool isMd5Text(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

// A name that stays inside the folder it is put in.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos) return false;
    return name.find_first_not_of(". ") != std::string::npos;
}

bool missing(Files& files, const std::string& path) {
    const auto info = files.info(path);
    return !info &&
           (info.error() == WinError::FileNotFound || info.error() == WinError::PathNotFound);
}

} // namespace

bool CopyFileBlocks(Files& files, const std::string& source, const std::string& dest,
                    const std::function<void()>& betweenBlocks) {
    auto reader = files.openRead(source);
    if (!reader) return false;
    const auto size = (*reader)->size();
    if (!size) return false;
    auto writer = files.openStream(dest, OpenMode::CreateWrite);
    if (!writer) return false;
    std::vector<char> block(static_cast<std::size_t>(std::min<std::uint64_t>(*size, CopyBlock)));
    for (std::uint64_t left = *size; left > 0;) { // each turn copies at least one byte
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, CopyBlock));
        const auto got = (*reader)->read(block.data(), want);
        if (!got || *got == 0) return false; // an error, or the file shrank
        if (!(*writer)->write(block.data(), *got)) return false;
        left -= *got;
        if (betweenBlocks) betweenBlocks();
    }
    return (*writer)->flush().ok();
}

QuarantineStore::QuarantineStore(Machine& machine, std::string programFolder,
                                 std::function<void()> betweenBlocks)
    : machine_(machine), files_(machine.files()), folder_(programFolder + "Quarantine"),
      indexPath_(programFolder + "Quarantine.info"), betweenBlocks_(std::move(betweenBlocks)) {}

bool QuarantineStore::QuarantineContains(const std::string& fileName) const {
    const std::string wanted = ansiLowerCase(fileName);
    return std::any_of(list_.begin(), list_.end(), [&](const TQFileList& entry) {
        return ansiLowerCase(entry.FileName) == wanted;
    });
}

std::string QuarantineStore::addedText() {
    const DateTime now = machine_.clock().now();
    SystemInfo& system = machine_.systemInfo();
    return system.formatDate(now).valueOr(std::string()) + ", " +
           system.formatTime(now).valueOr(std::string());
}

bool QuarantineStore::holdsIndex() {
    return loaded_ || missing(files_, indexPath_) || QuarantineLoad(indexPath_);
}

bool QuarantineStore::QuarantineAddFile(const std::string& fileName, const std::string& task,
                                        const std::string& extra) {
    // An add rewrites the whole index: it must know what the index holds.
    if (!holdsIndex()) return false;
    if (QuarantineContains(fileName)) return false;
    const std::string added = addedText();
    if (!files_.directoryExists(folder_) && !files_.createDirectory(folder_)) return false;

    std::string name = extractFileName(fileName);
    if (!isPlainFileName(name)) name = "file";
    name = freeName(name);
    if (name.empty()) return false;
    const std::string copy = folder_ + "\\" + name;
    // The copy is new and ours: whatever fails, it goes again. The file may
    // have changed since `extra` was taken: restore checks the bytes coded.
    const auto coded = CodeFileCopy(files_, fileName, copy, CodeDirection::Encode, betweenBlocks_);
    if (!coded) {
        (void)deleteRepeated(copy);
        return false;
    }
    list_.push_back({fileName, copy, task, added, extra, *coded});
    if (!QuarantineSave()) {
        list_.pop_back();
        (void)deleteRepeated(copy);
        return false;
    }
    return true;
}

bool QuarantineStore::QuarantineKeepCopy(const std::string& fileName, const std::string& task,
                                         const std::string& md5) {
    if (!holdsIndex()) return false;
    const std::string wanted = ansiLowerCase(fileName);
    const bool kept =
        isMd5Text(md5) && std::any_of(list_.begin(), list_.end(), [&](const TQFileList& entry) {
            return ansiLowerCase(entry.FileName) == wanted && sameText(entry.Extra, md5);
        });
    return kept || QuarantineAddFile(fileName, task, md5);
}

RestoreOutcome QuarantineStore::QuarantineRestoreFile(const std::string& fileName,
                                                      const std::string& targetFolder) {
    const std::string wanted = ansiLowerCase(fileName);
    const auto found = std::find_if(list_.begin(), list_.end(), [&](const TQFileList& entry) {
        return ansiLowerCase(entry.FileName) == wanted;
    });
    if (found == list_.end()) return RestoreOutcome::NotListed;
    const TQFileList entry = *found;
    const std::string copy = copyPathOf(entry);
    if (copy.empty() || !files_.fileExists(copy)) return RestoreOutcome::NoStoredCopy;

    // Decoded beside the copy, never in it.
    const std::string plainName = freeName("restoring.tmp");
    if (plainName.empty()) return RestoreOutcome::Failed;
    const std::string plain = folder_ + "\\" + plainName;
    auto fail = [&](RestoreOutcome outcome) {
        (void)deleteRepeated(plain);
        return outcome;
    };
    // The MD5 of the bytes coded; earlier builds kept only the caller's.
    const std::string md5 = !entry.CopyMd5.empty()   ? entry.CopyMd5
                            : isMd5Text(entry.Extra) ? ansiLowerCase(entry.Extra)
                                                     : std::string();
    const bool checkMd5 = !md5.empty();
    // Earlier builds coded copies another way. This build records an MD5
    // with every copy, so a copy without one is theirs; a copy with one
    // decodes by the coding whose result it matches.
    std::vector<QuarantineCoding> codings = {QuarantineCoding::EarlierBuilds};
    if (checkMd5) codings.insert(codings.begin(), QuarantineCoding::Chained);
    bool decoded = false;
    for (QuarantineCoding coding : codings) {
        const auto plainMd5 =
            CodeFileCopy(files_, copy, plain, CodeDirection::Decode, betweenBlocks_, coding);
        if (!plainMd5) return fail(RestoreOutcome::Failed);
        decoded = !checkMd5 || *plainMd5 == md5;
        if (decoded) break;
    }
    // A wrong key or a damaged copy never overwrites anything.
    if (!decoded) return fail(RestoreOutcome::Md5Mismatch);

    if (!targetFolder.empty() && !files_.createDirectories(excludeTrailingBackslash(targetFolder)))
        return fail(RestoreOutcome::Failed);
    const std::string target = targetFolder + extractFileName(fileName);
    if (!CopyFileBlocks(files_, plain, target, betweenBlocks_)) return fail(RestoreOutcome::Failed);
    if (checkMd5 && FileMd5Hex(files_, target) != md5) return fail(RestoreOutcome::Md5Mismatch);
    (void)deleteRepeated(plain);

    // The index forgets the entry before its copy goes, so a failed write
    // leaves entry and copy together.
    std::vector<TQFileList> kept;
    for (const TQFileList& e : list_)
        if (ansiLowerCase(e.FileName) != wanted) kept.push_back(e);
    std::swap(list_, kept);
    if (!QuarantineSave()) {
        std::swap(list_, kept);
        return RestoreOutcome::IndexNotSaved;
    }
    for (const TQFileList& e : kept)
        if (ansiLowerCase(e.FileName) == wanted) {
            const std::string path = copyPathOf(e);
            // A copy left behind only takes its name from later adds.
            if (!path.empty() && files_.fileExists(path)) (void)deleteRepeated(path);
        }
    return RestoreOutcome::Restored;
}

bool QuarantineStore::QuarantineRemoveEntry(const std::string& fileName) {
    const std::string wanted = ansiLowerCase(fileName);
    bool any = false;
    bool result = true;
    std::vector<TQFileList> kept;
    for (const TQFileList& entry : list_) {
        if (ansiLowerCase(entry.FileName) != wanted) {
            kept.push_back(entry);
            continue;
        }
        const bool first = !any;
        any = true;
        const std::string copy = copyPathOf(entry);
        bool gone = true;
        if (!copy.empty() && !missing(files_, copy)) gone = deleteRepeated(copy);
        // An entry whose copy stays can still be restored or removed later.
        if (!gone) kept.push_back(entry);
        if (first) result = gone;
    }
    list_ = std::move(kept);
    return any && result;
}

bool QuarantineStore::QuarantineLoad(const std::string& indexPath) {
    list_.clear();
    std::string text;
    // An empty list is not what the index holds: no write may take its place.
    loaded_ = files_.readFile(indexPath, text).ok();
    if (loaded_) list_ = ParseQuarantineIndex(text);
    return loaded_;
}

bool QuarantineStore::QuarantineSave(const std::string& indexPath) {
    if (!loaded_ && !missing(files_, indexPath)) return false;
    if (!files_.writeFileAtomic(indexPath, FormatQuarantineIndex(list_))) return false;
    loaded_ = true;
    return true;
}

void QuarantineStore::reloadIfPresent() {
    if (files_.fileExists(indexPath_)) (void)QuarantineLoad(indexPath_);
}

bool QuarantineStore::clear() {
    bool all = true;
    for (const TQFileList& entry : list_) {
        const std::string copy = copyPathOf(entry);
        if (!copy.empty() && !missing(files_, copy) && !deleteRepeated(copy)) all = false;
    }
    list_.clear();
    loaded_ = true;
    if (!missing(files_, indexPath_) && !deleteRepeated(indexPath_)) all = false;
    return all;
}

std::string QuarantineStore::copyPathOf(const TQFileList& entry) const {
    // Only the name counts: a tampered folder part cannot lead elsewhere,
    // and a moved program still finds its copies.
    const std::string name = extractFileName(entry.QuarantineFile);
    return isPlainFileName(name) ? folder_ + "\\" + name : std::string();
}

bool QuarantineStore::nameInUse(const std::string& name) const {
    const bool listed = std::any_of(list_.begin(), list_.end(), [&](const TQFileList& entry) {
        return sameText(extractFileName(entry.QuarantineFile), name);
    });
    return listed || !missing(files_, folder_ + "\\" + name);
}

std::string QuarantineStore::freeName(const std::string& wanted) const {
    const std::string ext = extractFileExt(wanted);
    const std::string stem = wanted.substr(0, wanted.size() - ext.size());
    for (int n = 1; n <= MaxCopyNames; ++n) {
        const std::string name = n == 1 ? wanted : stem + " (" + intToStr(n) + ")" + ext;
        if (!nameInUse(name)) return name;
    }
    return std::string();
}

bool QuarantineStore::deleteRepeated(const std::string& path) {
    for (int i = 0; i < DeleteTries; ++i) {
        if (missing(files_, path)) return true;
        (void)files_.deleteFile(path);
    }
    return missing(files_, path);
}

} // namespace vq
