#pragma once
// The quarantine: coded copies of files in the "Quarantine" folder beside
// the program, their index "Quarantine.info" and its image in memory.
// Operations report by their result and never show a message.
//
// Every copy has a name of its own (a second "x.exe" is kept as
// "x (2).exe"), and restore and removal use the entry's own copy, looked
// for inside the quarantine folder only, whatever the index says. A restore
// decodes into a separate file, so the stored copy stays whole until the
// file is back; the index is written crash-safe.

#include "tools/quarantine_index.h"

#include <functional>
#include <string>
#include <vector>

namespace vq {

class Files;
class Machine;

// Copies `source` to `dest` (created or truncated) in blocks, calling
// `betweenBlocks` after each. Copies the size the source had when opened.
// False on any failure; a partly written `dest` stays.
bool CopyFileBlocks(Files& files, const std::string& source, const std::string& dest,
                    const std::function<void()>& betweenBlocks);

enum class RestoreOutcome {
    Restored,
    NotListed,    // no entry with this file name
    NoStoredCopy, // the entry's copy is not in the quarantine folder
    Failed,       // decoding or copying back failed; the stored copy is whole
    Md5Mismatch,  // the decoded file is not the file that was added
    IndexNotSaved // the file is back, but the index kept the entry (and its copy)
};

class QuarantineStore {
  public:
    // `programFolder` ends with a backslash; `betweenBlocks` keeps the
    // windows alive during long copies.
    QuarantineStore(Machine& machine, std::string programFolder,
                    std::function<void()> betweenBlocks = {});

    // The entries in index order.
    const std::vector<TQFileList>& entries() const { return list_; }
    // Program folder + "Quarantine" / + "Quarantine.info".
    const std::string& folder() const { return folder_; }
    const std::string& indexPath() const { return indexPath_; }

    // Entries match by file name, ignoring letter case.
    bool QuarantineContains(const std::string& fileName) const;
    // Keeps a coded copy of the file and the MD5 of the bytes coded; false
    // when the file name is listed already, the index cannot be read first,
    // or anything fails (nothing is left half done then).
    bool QuarantineAddFile(const std::string& fileName, const std::string& task,
                           const std::string& extra);
    // Before the fix deletes a file: true when an entry of this file name
    // holds `md5` in Extra already (no second copy), else QuarantineAddFile.
    bool QuarantineKeepCopy(const std::string& fileName, const std::string& task,
                            const std::string& md5);
    // Brings the entry's file back as targetFolder + its file name (the
    // folder is created), checked against the MD5 of the bytes coded (for
    // earlier builds' entries the one in Extra, when it holds one); the
    // entry and its copy go once the file is back.
    RestoreOutcome QuarantineRestoreFile(const std::string& fileName,
                                         const std::string& targetFolder);
    // Deletes the copies of every entry with this file name and drops them;
    // an entry whose copy cannot be deleted stays. The caller saves.
    bool QuarantineRemoveEntry(const std::string& fileName);
    // Empties the list and reads the index; false (list empty) on an error,
    // and then nothing writes the index until it has been read.
    bool QuarantineLoad(const std::string& indexPath);
    // Writes the index crash-safe: a failure leaves the old file whole.
    // False without writing while the list is not what an existing index
    // holds (its last load failed).
    bool QuarantineSave(const std::string& indexPath);
    bool QuarantineSave() { return QuarantineSave(indexPath_); }

    // Loads the index when it exists; a missing index leaves the list alone.
    void reloadIfPresent();
    // Deletes every listed copy (inside the quarantine folder only) and the
    // index, and empties the list. False when something stayed.
    bool clear();

    // The entry's copy inside the quarantine folder; "" when its name is
    // no plain file name.
    std::string copyPathOf(const TQFileList& entry) const;

  private:
    // True when the list is what the index holds, reading it when it was
    // not read yet (a missing index holds nothing).
    bool holdsIndex();
    // A file name in the quarantine folder that no entry and no file uses,
    // based on `wanted`; "" when none is free.
    std::string freeName(const std::string& wanted) const;
    bool nameInUse(const std::string& name) const;
    // Deletes a file, a few times over while it is still there.
    bool deleteRepeated(const std::string& path);
    std::string addedText();

    Machine& machine_;
    Files& files_;
    std::string folder_;
    std::string indexPath_;
    std::function<void()> betweenBlocks_;
    std::vector<TQFileList> list_;
    // The list was read from or written to the index last.
    bool loaded_ = false;
};

} // namespace vq
