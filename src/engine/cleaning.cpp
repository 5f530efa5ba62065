#include "engine/cleaning.h"

#include "base/ansi_text.h"
#include "engine/alert_lines.h"
#include "engine/clean_selection.h"
#include "engine/file_md5.h"
#include "engine/file_presence.h"
#include "engine/message_ids.h"
#include "engine/process_kill.h"
#include "engine/protected_objects.h"
#include "engine/registry_backup.h"
#include "engine/registry_locations.h"
#include "platform/machine.h"

#include <algorithm>
#include <cstdio>

namespace vq {

namespace {

// A bound on the delete attempts of one file should the clock stand still;
// the time limit ends them long before on a running clock.
constexpr int MaxDeleteAttempts = 2000;

// After the path when no quarantine copy could be made.
constexpr const char* NotKeptLogSuffix = " - no copy could be kept in the quarantine, not deleted";

std::size_t depthOf(const std::string& path) {
    const std::string folder = excludeTrailingBackslash(path);
    return static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '\\'));
}

class CleanRun {
  public:
    explicit CleanRun(CleanSetup& setup)
        : s_(setup), state_(setup.state), view_(setup.view), files_(setup.machine.files()),
          clock_(setup.machine.clock()), guard_(setup.machine, setup.programFolder),
          registryBackup_(files_, clock_, setup.programFolder) {}

    CleanReport run() {
        start();
        if (filePass() && folderPass()) summary();
        end();
        return report_;
    }

  private:
    std::string now() { return view_.timeText(); }
    std::string text(std::size_t index) { return view_.text(index); }
    void pump() { view_.processMessages(); }
    bool aborted() const { return state_.ScanAborted; }
    void tick() {
        state_.CleanSeconds = static_cast<long double>(clock_.tickCount() - started_) / 1000.0L;
    }
    void ownLine(const TFileList& alert, const std::string& line) {
        if (HasOwnLine(alert)) view_.setAlertLineText(alert.ListIndex, line);
    }

    void start() {
        view_.log("");
        view_.log(now() + ": " + text(Msg::CleaningPleaseWait));
        state_.ScanAborted = false;
        view_.setButtons({.abort = true, .quickScan = false, .fix = false, .back = false});
    }

    // False when aborted.
    bool filePass() {
        // The list stays as it is during the run: every button that would
        // change it is disabled.
        for (std::size_t i = 0; i < state_.FileAlerts.size(); ++i) {
            if (aborted()) return false;
            const TFileList alert = state_.FileAlerts[i];
            if (!AlertSelected(alert, state_.FileAlerts, view_)) continue;
            if (s_.holdBack && s_.holdBack(alert)) continue;
            if (!cleanFile(alert)) return false;
        }
        return true;
    }

    // False when aborted.
    bool cleanFile(const TFileList& alert) {
        view_.setStatus(text(Msg::CleaningStatus) + alert.ThreatName);
        view_.log(now() + text(Msg::CleaningLog) + alert.ThreatName);
        ownLine(alert, text(Msg::CleaningLine));
        started_ = clock_.tickCount();
        state_.CleanSeconds = 0;
        pump();
        tick();

        const std::string& path = alert.Path;
        if (FilePresent(files_, path)) {
            if (IsLockedThreat(alert.ThreatName)) return failed(alert, CleanFailure::Locked);
            const Protection protection = guard_.ofPath(path);
            if (protection == Protection::OwnFile) return failed(alert, CleanFailure::OwnFile);
            if (protection != Protection::None) return leftAlone(alert, protection);
            if (!keepCopy(alert)) return notKept(alert);
            if (!deleteUntilGone(path)) return false;
            if (FilePresent(files_, path)) return failed(alert, CleanFailure::StillThere);
        }
        tick();
        ++report_.removed;
        ownLine(alert, CleanedLineText(text(Msg::CleanedInSeconds), state_.CleanSeconds));
        view_.log(now() + text(Msg::FileCleaned) + path);
        if (s_.logUploadWanted) (void)state_.InfectedSummary.appendTo(path, "Ok;");
        return true;
    }

    void endProcesses(const std::string& path) {
        (void)KillProcessesOfFile(
            s_.machine.processes(), path, nullptr,
            guard_.spareProcesses(SpareIgnoredPrograms(s_.machine.processes(), s_.ignored)));
    }

    // Nothing is deleted that the quarantine cannot give back.
    bool keepCopy(const TFileList& alert) {
        if (!s_.keepCopy) return false;
        // A running program may keep its file from being read.
        endProcesses(alert.Path);
        pump();
        return s_.keepCopy(alert.Path, alert.ThreatName, FileMd5Hex(files_, alert.Path));
    }

    void deleteOnce(const std::string& path) {
        endProcesses(path);
        pump();
        (void)files_.setAttributes(path, FileAttr::Normal);
        (void)files_.deleteFile(path);
    }

    // False when aborted; else the file is gone or the time is up. Each
    // delete is followed by a pause with the windows pumped, so a file that
    // something writes again at once is seen back before it counts as gone.
    bool deleteUntilGone(const std::string& path) {
        deleteOnce(path);
        (void)RemoveRegistryReferences(s_.machine.registry(), files_,
                                       s_.programFolder + RegistryLocationsFile, path,
                                       registryBackup_);
        for (int attempt = 0; attempt < MaxDeleteAttempts; ++attempt) {
            clock_.sleep(CleanRetryPauseMs);
            pump();
            if (!files_.fileExists(path)) return true;
            if (aborted()) return false;
            tick();
            if (state_.CleanSeconds > CleanLimitSeconds) return true;
            deleteOnce(path);
        }
        return true;
    }

    // Always true: the run goes on with the next alert.
    bool failed(const TFileList& alert, CleanFailure failure) {
        tick();
        report_.problems.push_back({alert.Path, failure});
        ownLine(alert, "[Err] " + alert.Path);
        view_.log(now() + text(Msg::CannotCleanLog));
        if (s_.logUploadWanted)
            (void)state_.InfectedSummary.appendTo(
                alert.Path, IsLockedThreat(alert.ThreatName) ? "Locked_Err;" : "Err;");
        view_.tellError(text(Msg::CannotCleanFile) + alert.Path + ".", text(Msg::Error));
        return true;
    }

    // Always true: the file stays, and the log says why beside the usual lines.
    bool notKept(const TFileList& alert) {
        view_.log(now() + ": " + alert.Path + NotKeptLogSuffix);
        return failed(alert, CleanFailure::NotKept);
    }

    // A protected system object named by an alert: not done, and said so
    // with its mark (no error box: nothing failed). Always true.
    bool leftAlone(const TFileList& alert, Protection protection) {
        tick();
        report_.problems.push_back({alert.Path, CleanFailure::Protected});
        ownLine(alert, "[Err] " + alert.Path + ProtectedLineSuffix(protection));
        view_.log(now() + ": " + alert.Path + ProtectedLogSuffix(protection));
        if (s_.logUploadWanted) (void)state_.InfectedSummary.appendTo(alert.Path, "Err;");
        return true;
    }

    // False when aborted.
    bool folderPass() {
        // Later alerts first (a subfolder follows its folder), and deeper
        // folders before shallower ones whatever order the scans found them in.
        std::vector<std::size_t> folders;
        for (std::size_t i = state_.FileAlerts.size(); i-- > 0;) {
            const TFileList& alert = state_.FileAlerts[i];
            // An unticked folder stays, and so does everything inside it.
            if ((alert.IsFolder || alert.IsSubfolder) &&
                FollowsTickedLines(alert, state_.FileAlerts, view_))
                folders.push_back(i);
        }
        std::stable_sort(folders.begin(), folders.end(), [this](std::size_t a, std::size_t b) {
            return depthOf(state_.FileAlerts[a].Path) > depthOf(state_.FileAlerts[b].Path);
        });
        for (const std::size_t i : folders) {
            pump();
            if (aborted()) return false;
            removeFolder(state_.FileAlerts[i]);
        }
        return true;
    }

    void removeFolder(const TFileList& alert) {
        const std::string& path = alert.Path;
        const bool line = alert.IsFolder && alert.ListIndex != -1;
        const Protection protection = guard_.ofPath(path);
        if (isSystemProtection(protection)) {
            report_.problems.push_back({path, CleanFailure::Protected});
            view_.log(now() + ": " + path + ProtectedLogSuffix(protection));
            if (line)
                view_.setAlertLineText(alert.ListIndex, "Err..." + ProtectedLineSuffix(protection));
            return;
        }
        // A folder already gone counts as removed, as a file already gone does.
        const bool removed = protection == Protection::None &&
                             (files_.removeDirectory(path).ok() || !files_.directoryExists(path));
        if (removed) {
            ++report_.removed;
            view_.log(now() + text(Msg::DirectoryRemoved) + path);
            if (line) view_.setAlertLineText(alert.ListIndex, text(Msg::CleanDone));
        } else {
            report_.problems.push_back({path, CleanFailure::FolderStays});
            view_.log(now() + text(Msg::CannotRemoveDirectory) + path);
            if (line) view_.setAlertLineText(alert.ListIndex, "Err...");
        }
    }

    void summary() {
        view_.log(now() + text(Msg::CleaningFinished));
        view_.tell(intToStr(report_.removed) + text(Msg::AlertsCleaned), text(Msg::Information));
        if (s_.logUploadWanted &&
            view_.ask(text(Msg::SendLogFurtherQuestion), text(Msg::Question)) && s_.sendLog)
            s_.sendLog();
    }

    void end() {
        report_.aborted = aborted();
        if (report_.aborted) view_.log(now() + text(Msg::CleaningAborted));
        view_.log(text(Msg::ScanAgain));
        view_.setButtons({.abort = false, .quickScan = true, .fix = false, .back = true});
        view_.setStatus(text(report_.aborted ? Msg::FixAborted : Msg::FixFinished));
    }

    CleanSetup& s_;
    ScanState& state_;
    ScanView& view_;
    Files& files_;
    Clock& clock_;
    ProtectedObjects guard_;
    // The start-up values the run removes, one file for the whole run.
    RegistryBackup registryBackup_;
    std::uint64_t started_ = 0;
    CleanReport report_;
};

} // namespace

std::string CleanedLineText(const std::string& message, long double seconds) {
    const std::size_t at = message.find("%f");
    if (at == std::string::npos) return message;
    char number[64];
    std::snprintf(number, sizeof number, "%.2Lf", seconds);
    return message.substr(0, at) + number + message.substr(at + 2);
}

CleanReport CleanAlerts(CleanSetup& setup) {
    return CleanRun(setup).run();
}

} // namespace vq
