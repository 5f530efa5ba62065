#include "engine/quick_scan.h"

#include "base/ansi_text.h"
#include "engine/alert_lines.h"
#include "engine/command_path.h"
#include "engine/file_md5.h"
#include "engine/file_presence.h"
#include "engine/folder_macros.h"
#include "engine/folder_tree_scan.h"
#include "engine/message_ids.h"
#include "engine/name_heuristics.h"
#include "engine/pattern_target.h"
#include "engine/process_kill.h"
#include "engine/protected_objects.h"
#include "engine/range_names.h"
#include "engine/running_processes.h"
#include "engine/threat_database.h"
#include "engine/wildcard_search.h"
#include "platform/machine.h"

#include <memory>
#include <optional>
#include <unordered_set>

namespace vq {

namespace {

// The CSIDL of the user's profile folder; its parent holds every profile.
constexpr int ProfileCsidl = 0x28;

// Paths in ";"-terminated lists are read at most this many (a wildcard over
// a huge folder, a pattern over a huge snapshot).
constexpr std::size_t MaxListedPaths = 100000;

// "Sys32." + the text of a file name before its first "." (the whole name
// when that is empty).
std::string nameBeforeFirstDot(const std::string& fileName) {
    const std::string head = fileName.substr(0, fileName.find('.'));
    return head.empty() ? fileName : head;
}

// The file name without its last extension (the whole name without a ".").
std::string nameWithoutExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

std::string withoutFirst(const std::string& text, std::string_view part) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) return text;
    return text.substr(0, at) + text.substr(at + part.size());
}

// Calls `onPath` for each path of a ";"-terminated list until it returns false.
template <class OnPath> bool forEachListedPath(const std::string& list, OnPath onPath) {
    std::size_t start = 0;
    for (std::size_t n = 0; n < MaxListedPaths; ++n) {
        const std::size_t end = list.find(';', start);
        if (end == std::string::npos) break;
        if (!onPath(list.substr(start, end - start))) return false;
        start = end + 1;
    }
    return true;
}

class QuickScanRun {
  public:
    explicit QuickScanRun(QuickScanSetup& setup)
        : s_(setup), machine_(setup.machine), files_(setup.machine.files()), state_(setup.state),
          view_(setup.view),
          ask_(MakeScanLookups(setup.machine, setup.lookups, setup.overrides, setup.caches)),
          guard_(setup.machine, "") {}

    void run() {
        start();
        readDatabase();
        if (!s_.reportMode) finish();
    }

  private:
    std::string now() { return view_.timeText(); }
    void pump() { view_.processMessages(); }
    bool aborted() const { return state_.ScanAborted; }

    void start() {
        view_.clearLog();
        view_.log(now() + view_.text(Msg::ScanningPleaseWait));
        state_.FileAlerts.clear();
        state_.ScanAborted = false;
        state_.AlertCount = 0;
        state_.FoundAnything = false;
        state_.InfectedSummary.clear();
        view_.clearAlertLines();
        reportHeaderWritten_ = false;
        if (s_.reportMode) return;

        AddScanHeaderLine(view_);
        view_.setButtons({.abort = true, .quickScan = false, .fix = false, .back = false});
        view_.setStatus(view_.text(Msg::InitializingPleaseWait));
        buildSnapshot();
    }

    void buildSnapshot() {
        SnapshotSources sources;
        const bool gathered = s_.gatherSnapshotSources && s_.gatherSnapshotSources(sources);
        const SnapshotKinds kinds{.startup = view_.text(Msg::StartupKind),
                                  .service = view_.text(Msg::ServiceKind)};
        bool complete = true;
        state_.SystemSnapshot = BuildSystemSnapshot(
            machine_, sources, kinds, ask_->running(), ask_->commands(), files_,
            [this](const std::string& path) { view_.showSnapshotProgress(path); },
            [this] { pump(); }, &complete);
        // The scan goes on with what it got.
        if (!gathered || !complete) view_.setStatus(view_.text(Msg::InitializeError));
    }

    // --- The database ----------------------------------------------------

    void readDatabase() {
        ThreatDatabase& database = s_.database;
        database.setPosition(0);
        (void)ReadDatabaseLine(database); // the header
        std::string base;
        // Every pass reads at least one line of two or more bytes.
        for (std::size_t guard = 0; guard <= database.size() && !aborted(); ++guard) {
            pump();
            const std::string line = ReadDatabaseEntryLine(database, [&](const SectionMarker& m) {
                base = m.root == DatabaseRoot::Start ? std::string() : folders().markerBase(m);
            });
            if (line == DatabaseEndMark) break;
            scanEntry(line, base);
        }
    }

    ScanFolders& folders() { return ask_->folders(); }

    void scanEntry(const std::string& line, const std::string& base) {
        const PreparedEntryLine prepared = PrepareEntryLine(line);
        DbEntry entry = ParseDatabaseLine(prepared.line, base);
        entry.NoProcessLookup = prepared.noProcessLookup;
        ScanFolders& macros = folders();
        entry.Folder = macros.expand(entry.Folder);
        entry.Target = macros.expand(entry.Target);
        const bool hashOnly = entry.Target.empty() && entry.Folder.empty() && !entry.Md5.empty();
        if (!entry.Target.empty() && !entry.Folder.empty() && entry.Folder.back() != '\\')
            entry.Folder += '\\';

        if (entry.Target.find("<>") != std::string::npos) {
            const std::string pattern = entry.Folder + entry.Target;
            const std::string fixed = pattern.substr(0, pattern.find("<>"));
            std::string list;
            if (ask_->worthSearching(pattern, fixed))
                list = FindWildcardFiles(files_, machine_.clock(), pattern, [this] { pump(); });
            if (fixed.empty() ||
                ansiLowerCase(list).find(ansiLowerCase(fixed)) == std::string::npos)
                list.clear();
            if (!list.empty()) {
                wildcardLoop(entry, list);
                return;
            }
        }

        if (entry.Target.empty() && !entry.Folder.empty() && files_.directoryExists(entry.Folder)) {
            folderEntry(entry);
            return;
        }

        std::string candidate = entry.Folder + entry.Target;
        if (hashOnly) {
            const std::optional<std::string> found = snapshotFileWithHash(entry.Md5);
            if (!found) return;
            candidate = *found;
            if (ask_->presence().present(candidate)) {
                if (passedOver(candidate)) return;
                if (FileMd5Hex(files_, candidate) != entry.Md5) return;
                kill(candidate);
            }
        } else if (!entry.NoProcessLookup && !entry.Target.empty()) {
            candidate = runningInstead(candidate, entry.Target, !entry.Folder.empty());
        }
        checkCandidate(candidate, entry.ThreatName);
    }

    // The first snapshot line holding the hash, as a path; nothing when none
    // does or its path does not resolve.
    std::optional<std::string> snapshotFileWithHash(const std::string& md5) {
        for (const std::string& line : state_.SystemSnapshot) {
            if (line.find(md5) == std::string::npos) continue;
            std::string path = resolve(line);
            if (path.empty()) return std::nullopt;
            return path;
        }
        return std::nullopt;
    }

    std::string resolve(const std::string& text) { return ask_->commands().resolve(text); }

    // A running process of the target's name stands for the entry wherever
    // its file lies, unless the entry names a folder: then only the file in
    // that folder is the entry's, never a namesake running elsewhere.
    std::string runningInstead(const std::string& candidate, const std::string& target,
                               bool inFolder) {
        const std::string process = FindRunningProcess(ask_->running(), files_, "\\" + target, "");
        if (process.empty() || !ask_->presence().present(process)) return candidate;
        if (inFolder && !samePath(process, candidate)) return candidate;
        return process;
    }

    void folderEntry(const DbEntry& entry) {
        if (s_.ignored.covers(entry.Folder)) {
            logIgnored(entry.Folder);
            return;
        }
        // A lone "\" or a special folder's macro names a folder Windows or
        // the user cannot lose as a whole: no alert, nothing deleted.
        if (systemProtection(entry.Folder) == Protection::SystemFolder) {
            view_.log(now() + ProtectedFolderEntryLogText + entry.Folder);
            return;
        }
        state_.FoundAnything = true;
        const std::string time = now();
        AddAlertWithLine(state_, view_, time, entry.Folder, entry.ThreatName, "", AlertKind::Folder,
                         !s_.reportMode, systemProtection(entry.Folder));
        // What the ignore list covers inside stays out of the folder's alerts;
        // the folder itself then stays too, as it is not empty.
        (void)ScanFolderTree(files_, state_, view_, entry.Folder, entry.ThreatName, true,
                             [this](const std::string& path) { return passedOver(path); });
        report(view_.text(Msg::InfectedWith) + entry.ThreatName + " - Dir " + entry.Folder);
    }

    void wildcardLoop(const DbEntry& entry, const std::string& list) {
        forEachListedPath(list, [&](const std::string& path) {
            if (aborted()) return false;
            pump();
            const std::string target = extractFileName(path);
            const std::string threatName = "Lock:Sys32." + nameBeforeFirstDot(target);
            std::string candidate = path;
            if (!entry.NoProcessLookup)
                candidate = runningInstead(candidate, target, !entry.Folder.empty());
            checkCandidate(candidate, threatName);
            return true;
        });
    }

    // A candidate with its range expanded, each name through the pattern step.
    void checkCandidate(const std::string& candidate, const std::string& threatName) {
        const std::string name = extractFileName(candidate);
        if (!HasNameRange(name)) {
            patternStep(candidate, threatName, threatName);
            return;
        }
        const std::string folder = extractFilePath(candidate);
        GenerateRangeNames(name, [&](const std::string& generated) {
            if (aborted()) return false;
            pump();
            const std::string rangeName = "Sys32." + nameBeforeFirstDot(generated);
            patternStep(folder + generated, rangeName, rangeName);
            return true;
        });
    }

    void patternStep(const std::string& candidate, const std::string& threatName,
                     const std::string& displayName) {
        view_.setStatus(view_.text(Msg::Checking) + displayName);
        const std::string patterns =
            MatchPatternTarget(candidate, state_.SystemSnapshot, ask_->commands(), ask_->presence(),
                               files_, machine_.clock(), [this] { pump(); });
        if (patterns.empty()) {
            fileCheck(candidate, threatName, displayName);
            return;
        }
        forEachListedPath(patterns, [&](const std::string& path) {
            if (aborted()) return false;
            pump();
            const std::string name = "Lock:Sys32." + nameBeforeFirstDot(extractFileName(path));
            fileCheck(path, name, name);
            return true;
        });
    }

    // --- Hits ------------------------------------------------------------

    void fileCheck(const std::string& candidate, const std::string& threatName,
                   const std::string& displayName) {
        if (!suspiciousChecked_) checkSuspiciousAutostarts();
        checkFile(candidate, threatName, displayName);
    }

    // Once per scan, before the first file check.
    void checkSuspiciousAutostarts() {
        suspiciousChecked_ = true;
        std::string root = excludeTrailingBackslash(s_.lookups.shellFolder(ProfileCsidl));
        root = root.empty() ? std::string() : ansiLowerCase(extractFilePath(root));
        const std::string list =
            SuspiciousAutostarts(state_.SystemSnapshot, root, folders().programFilesFolder());
        forEachListedPath(list, [&](const std::string& path) {
            if (aborted()) return false;
            const std::string name = "Sys32." + nameWithoutExtension(extractFileName(path));
            checkFile(path, name, name, true);
            return true;
        });
    }

    // `heuristic`: found by the suspicious-autostart heuristics, which can
    // name the user's own programs: never ended, listed unticked.
    void checkFile(const std::string& candidate, const std::string& threatName,
                   const std::string& displayName, bool heuristic = false) {
        if (!ask_->presence().present(candidate) || passedOver(candidate)) return;
        const std::string shown = withoutFirst(displayName, "Lock:");
        if (!heuristic) kill(candidate);
        const std::string md5 = FileMd5Hex(files_, candidate);
        if (state_.InfectedSummary.lines().size() < InfectedSummaryList::MaxLines)
            (void)state_.InfectedSummary.add(InfectedSummaryList::lineFor(
                candidate, threatName, ShownMd5(md5), FileSizeOf(files_, candidate)));
        state_.FoundAnything = true;
        if (state_.FileAlerts.HasFileAlert(candidate)) {
            if (!heuristic) confirmHeuristic(candidate);
            return;
        }
        AddAlertWithLine(state_, view_, now(), candidate, threatName, md5, AlertKind::File,
                         !s_.reportMode, systemProtection(candidate), heuristic);
        report(view_.text(Msg::InfectedWith) + shown + " - File " + candidate);
    }

    // A database hit on a path the heuristics listed: ticked as any database hit.
    void confirmHeuristic(const std::string& path) {
        const std::int32_t index = state_.FileAlerts.indexOf(path);
        if (index < 0) return;
        const TFileList& alert = state_.FileAlerts[static_cast<std::size_t>(index)];
        if (!alert.Heuristic) return;
        state_.FileAlerts.clearHeuristic(static_cast<std::size_t>(index));
        view_.tickAlertLine(s_.reportMode ? alert.ListIndex : alert.ListIndex + 1);
    }

    // A path the ignore list covers: logged once per scan, then left alone.
    bool passedOver(const std::string& path) {
        if (!s_.ignored.covers(path)) return false;
        logIgnored(path);
        return true;
    }

    void logIgnored(const std::string& path) {
        if (ignoredLogged_.insert(ansiLowerCase(path)).second)
            view_.log(now() + view_.text(Msg::IgnoredOnList) + path);
    }

    // Ends the processes that run the detected file itself, not its namesakes.
    void kill(const std::string& path) {
        // A fresh process list for every hit costs more than the hit; the
        // list of the last second tells whether one is worth taking.
        if (!ask_->mayRun(path)) return;
        // A protected system file named by the database is listed, never acted on.
        if (systemProtection(path) != Protection::None) return;
        std::size_t ended = 0;
        (void)KillProcessesOfFile(
            machine_.processes(), path, &ended,
            guard_.spareProcesses(SpareIgnoredPrograms(machine_.processes(), s_.ignored)));
        // The list the lookups read must not name what just ended.
        if (ended > 0) ask_->running().invalidate();
    }

    // The protection of a system object the scan names; None for anything
    // else (the program's own files are the fix's concern, as before).
    Protection systemProtection(const std::string& path) {
        const Protection protection = guard_.ofPath(path);
        return isSystemProtection(protection) ? protection : Protection::None;
    }

    void report(const std::string& line) {
        if (!s_.reportMode || !s_.reportLine) return;
        if (!reportHeaderWritten_) {
            reportHeaderWritten_ = true;
            s_.reportLine("");
            s_.reportLine(view_.text(Msg::VirusesInComputer));
            s_.reportLine(view_.text(Msg::PleaseScanToRemove));
            s_.reportLine(view_.text(Msg::VirusList));
        }
        s_.reportLine(line);
    }

    // --- The end ---------------------------------------------------------

    void finish() {
        const std::string time = now();
        if (state_.FoundAnything) {
            view_.setButtons({.abort = true, .quickScan = false, .fix = true, .back = false});
            view_.log(time + ": " + intToStr(view_.alertLineCount() - 1) +
                      view_.text(Msg::DangerousFilesFound));
            view_.log(view_.text(Msg::ClickFixSelected));
            view_.tell("You have " + intToStr(state_.AlertCount) +
                           " dangerous files on your computer, Click on \"Fix\" button to Fix "
                           "Selected Issues.",
                       view_.text(Msg::Alert));
        } else {
            view_.log(time + view_.text(Msg::ComputerCleanLog));
            view_.addDisabledLine(view_.text(Msg::ComputerClean));
            view_.tell(view_.text(Msg::CleanFromTheseViruses), view_.text(Msg::Information));
            if (s_.logUploadWanted &&
                view_.ask(view_.text(Msg::SendLogQuestion), view_.text(Msg::Question)) &&
                s_.sendLog)
                s_.sendLog();
        }
        RemoveScanHeaderLine(view_);
        view_.setButtons(
            {.abort = false, .quickScan = true, .fix = state_.FoundAnything, .back = true});
        view_.setStatus(view_.text(aborted() ? Msg::ScanAborted : Msg::ScanFinished));
    }

    QuickScanSetup& s_;
    Machine& machine_;
    Files& files_;
    ScanState& state_;
    ScanView& view_;
    // Chosen at set-up: answers kept for the scan, or asked every time.
    std::unique_ptr<ScanLookups> ask_;
    // Built with no program folder: the scan asks it about system objects only.
    ProtectedObjects guard_;
    bool suspiciousChecked_ = false;
    bool reportHeaderWritten_ = false;
    std::unordered_set<std::string> ignoredLogged_;
};

} // namespace

void RunQuickScan(QuickScanSetup& setup) {
    QuickScanRun(setup).run();
}

} // namespace vq
