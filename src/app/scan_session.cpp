/*
 * Builds the set-up structs for a quick scan, a report scan, a clean run and a quarantine run from
 * one stored ScanSessionParts, so every run gets the same machine, state, view and ignore entries.
 * reportScan starts from quickScan and clears the parts the report log does not use. The log
 * upload flag and the report sink are read through their pointers each time a set-up is built, so
 * a change to them applies to set-ups built after it. ProgramFileIgnoreList reads the ignore list
 * file in the program folder.
 */
#include "app/scan_session.h"

#include "platform/machine.h"
#include "system/system_lists.h"
#include "tools/quarantine_store.h"

#include <utility>

namespace vq {

ScanSession::ScanSession(ScanSessionParts parts)
    : parts_(std::move(parts)), lookups_(parts_.machine) {}

bool ScanSession::logUploadWanted() const {
    // A null pointer means the upload was never asked for.
    return parts_.logUploadWanted != nullptr && *parts_.logUploadWanted;
}

QuickScanSetup ScanSession::quickScan() {
    QuickScanSetup setup{.machine = parts_.machine,
                         .database = parts_.database,
                         .state = parts_.state,
                         .view = parts_.view,
                         .lookups = lookups_,
                         .overrides = parts_.overrides,
                         .gatherSnapshotSources =
                             [&lists = parts_.lists](SnapshotSources& sources) {
                                 // Captures the SystemLists object itself, so the lambda does not
                                 // depend on the session's address.
                                 return lists.reloadForSnapshot(sources);
                             },
                         .logUploadWanted = logUploadWanted(),
                         .sendLog = parts_.sendLog,
                         .caches = parts_.caches,
                         .ignored = IgnoredPaths(parts_.ignoreEntries)};
    // Without a sink pointer the set-up keeps its own default for the field.
    if (parts_.report.mode != nullptr) setup.reportMode = *parts_.report.mode;
    if (parts_.report.line != nullptr) setup.reportLine = *parts_.report.line;
    return setup;
}

QuickScanSetup ScanSession::reportScan() {
    // The window's scan without its snapshot, closing offers and log upload.
    QuickScanSetup setup = quickScan();
    // These are cleared after quickScan filled them, so the report scan shares every other field
    // with the user's scan.
    setup.gatherSnapshotSources = {};
    setup.reportMode = true;
    setup.logUploadWanted = false;
    setup.sendLog = {};
    return setup;
}

CleanSetup ScanSession::clean(std::function<bool(const TFileList&)> holdBack) {
    return CleanSetup{.machine = parts_.machine,
                      .state = parts_.state,
                      .view = parts_.view,
                      .programFolder = parts_.programFolder,
                      .logUploadWanted = logUploadWanted(),
                      .sendLog = parts_.sendLog,
                      .holdBack = std::move(holdBack),
                      .ignored = IgnoredPaths(parts_.ignoreEntries),
                      .keepCopy = keepCopy()};
}

QuarantineAdd ScanSession::keepCopy() const {
    // Without a store this yields an empty function.
    if (parts_.quarantine == nullptr) return {};
    return [store = parts_.quarantine](const std::string& path, const std::string& threat,
                                       const std::string& md5) {
        // Only the store pointer is copied, so the store must outlive every clean set-up holding
        // this function.
        return store->QuarantineKeepCopy(path, threat, md5);
    };
}

QuarantineRunSetup ScanSession::quarantine(QuarantineAdd add) {
    return QuarantineRunSetup{.machine = parts_.machine,
                              .state = parts_.state,
                              .view = parts_.view,
                              .programFolder = parts_.programFolder,
                              .add = std::move(add)};
}

FileIgnoreEntryList ProgramFileIgnoreList(Machine& machine, const std::string& programFolder) {
    FileIgnoreEntryList list;
    // The file name is appended directly, so programFolder must end in a backslash.
    const std::string path = programFolder + FileIgnoreListFile;
    // The load's result is dropped; a missing file skips the read.
    if (machine.files().fileExists(path)) (void)LoadFileIgnoreList(machine.files(), path, list);
    return list;
}

} // namespace vq
