/*
 * A ScanView test double that records what the engine does to the screen instead of drawing
 * anything. Alert lines go into lines with their checked and enabled flags. Log lines, statuses,
 * snapshot paths and button states each append to their own vector, in call order. Message boxes
 * are flattened into boxes as "caption: text" for tell, "caption! text" for tellError and
 * "caption? text" for ask, so one vector shows which kind of box came in which order. text() and
 * timeText() give fixed strings, so a test can compare whole log lines exactly.
 */
#pragma once
// A scan view that keeps what a run showed: the alert lines with their check
// marks, the log, the status texts, the buttons and the message boxes.

#include "engine/message_ids.h"
#include "engine/scan_view.h"

#include <functional>
#include <string>
#include <vector>

namespace vq::testing {

class RecordingScanView : public ScanView {
  public:
    // One recorded alert line. A line added with no flags given is unchecked but enabled.
    struct Line {
        std::string text;
        bool checked = false;
        bool enabled = true;
    };

    // Unknown ids fall through to "<message N>": index 999 gives "<message 999>". An id missing
    // from this table therefore shows up plainly in an expected string rather than as empty text.
    // CleanedInSeconds keeps its %f as written.
    std::string text(std::size_t index) override {
        // The texts the engine uses, as the English message table has them.
        switch (index) {
        case Msg::InfectedFile:
            return ": Infected file (";
        case Msg::CannotOpenFile:
            return ": Cannot open file (";
        case Msg::ScanningPleaseWait:
            return ": Scanning, please wait...";
        case Msg::Scanning:
            return "Scanning...";
        case Msg::IgnoredOnList:
            return ": Ignored (on the ignore list): ";
        case Msg::InitializingPleaseWait:
            return "Initialize some settings, please wait...";
        case Msg::InitializeError:
            return "Initialize error...";
        case Msg::InfectedWith:
            return "Infected with ";
        case Msg::InfectedDirectory:
            return ": Infected directory ";
        case Msg::VirusesInComputer:
            return "You have some viruses in your computer.";
        case Msg::PleaseScanToRemove:
            return "Please Scan your computer with Velqora Pro to remove discovered viruses.";
        case Msg::VirusList:
            return "Virus list:";
        case Msg::Checking:
            return "Checking ";
        case Msg::DangerousFilesFound:
            return " Dangerous files have been found on your computer.";
        case Msg::ClickFixSelected:
            return "Click on \"Fix\" button to fix selected tasks.";
        case Msg::YouHave:
            return "You have ";
        case Msg::Alert:
            return "Alert";
        case Msg::Information:
            return "Information";
        case Msg::ComputerCleanLog:
            return ": Your computer is clean!";
        case Msg::ComputerClean:
            return "Your computer is clean...";
        case Msg::CleanFromTheseViruses:
            return "Your computer is clean from this kind of viruses!";
        case Msg::SendLogQuestion:
            return "Do you wish to send us your log file for analyze and statistics?";
        case Msg::Question:
            return "Question";
        case Msg::ScanAborted:
            return "Scan process aborted.";
        case Msg::ScanFinished:
            return "Scan process finished.";
        case Msg::DangerousFilesClickFix:
            return " dangerous files in your computer, click \"Fix\" button to fix this tasks!";
        case Msg::ScanAbortLog:
            return " Scan process abort.";
        case Msg::Error:
            return "Error";
        case Msg::CleaningPleaseWait:
            return "Cleaning please wait...";
        case Msg::CleaningStatus:
            return "Cleaning ";
        case Msg::CleaningLog:
            return ": Cleaning ";
        case Msg::CleaningLine:
            return "Cleaning...";
        case Msg::CleanedInSeconds:
            return "Clean...[%f sec]";
        case Msg::FileCleaned:
            return ": File cleaned ";
        case Msg::CannotCleanLog:
            return ": Cannot clean file.";
        case Msg::CannotCleanFile:
            return "Cannot clean file ";
        case Msg::DirectoryRemoved:
            return ": Directory removed ";
        case Msg::CleanDone:
            return "Clean...";
        case Msg::CannotRemoveDirectory:
            return ": Cannot remove directory ";
        case Msg::CleaningFinished:
            return " Cleaning process finished!";
        case Msg::AlertsCleaned:
            return " alerts have been cleaned!";
        case Msg::SendLogFurtherQuestion:
            return "Do you wish to send us your log file for further analyze and statistics?";
        case Msg::CleaningAborted:
            return ": Cleaning process aborted!";
        case Msg::ScanAgain:
            return "If you wish Click on \"Quick Scan\" button to start scan again.";
        case Msg::FixAborted:
            return "Fix process aborted.";
        case Msg::FixFinished:
            return "Fix process finished.";
        case Msg::QuarantinePleaseWait:
            return "Adding alerts to Quarantine, please wait...";
        case Msg::AddingToQuarantine:
            return "Add in Quarantine ";
        case Msg::AddingToQuarantineLog:
            return ": Add in Quarantine ";
        case Msg::FileAdded:
            return ": File added ";
        case Msg::CannotAddFile:
            return ": Cannot add file, it might be already in quarantine ";
        case Msg::CurrentProcessFinished:
            return " Current process finished!";
        case Msg::ClickFixToFix:
            return " To Fix tasks click on Fix button!";
        case Msg::AlertsQuarantined:
            return " alerts have been added to quarantine!";
        case Msg::ProcessFinished:
            return "Process finished.";
        case Msg::Note:
            return "Note:";
        case Msg::ClickFixToClean:
            return "To Clean reported tasks please click on Fix Button";
        case Msg::StartupKind:
            return "Startup ";
        case Msg::ServiceKind:
            return "Service ";
        default:
            return std::string("<message ").append(std::to_string(index)).append(">");
        }
    }
    // A fixed clock, so log lines that carry the time stay the same on every run.
    std::string timeText() override { return "12:00:00"; }

    int alertLineCount() override { return static_cast<int>(lines.size()); }
    void clearAlertLines() override { lines.clear(); }
    // Normal alert lines start checked and enabled, unchecked ones start unchecked but enabled,
    // and disabled lines are neither.
    void addAlertLine(const std::string& t) override { lines.push_back({t, true, true}); }
    void addUncheckedAlertLine(const std::string& t) override { lines.push_back({t, false, true}); }
    void addDisabledLine(const std::string& t) override { lines.push_back({t, false, false}); }
    // A header goes in front of every existing line, which shifts all their indexes up by one.
    // Indexes passed to later calls count the header too.
    void addHeaderLine(const std::string& t) override {
        lines.insert(lines.begin(), {t, false, false});
    }
    // The index is a position in lines, so it counts any header and disabled lines.
    void deleteAlertLine(int index) override { lines.erase(lines.begin() + index); }
    // at() throws std::out_of_range on a bad index, so a wrong index fails the test instead of
    // writing somewhere else.
    void setAlertLineText(int index, const std::string& t) override { lines.at(index).text = t; }
    bool alertLineChecked(int index) override { return lines.at(index).checked; }
    void tickAlertLine(int index) override { lines.at(index).checked = true; }

    void clearLog() override { logLines.clear(); }
    void log(const std::string& line) override { logLines.push_back(line); }
    void setStatus(const std::string& t) override { statuses.push_back(t); }
    // The path is kept in snapshotPaths and is also pushed as a status. statuses therefore holds
    // snapshot paths mixed in with the other status texts.
    void showSnapshotProgress(const std::string& path) override {
        snapshotPaths.push_back(path);
        setStatus(path);
    }
    // Each call stores a copy, so buttons.back() is the latest state and earlier entries show the
    // order of changes.
    void setButtons(const ScanButtons& b) override { buttons.push_back(b); }
    // The count goes up before onPump runs, so the callback already sees the new number.
    void processMessages() override {
        ++pumps;
        // An empty std::function throws std::bad_function_call when called, hence the check.
        // Through this callback a test can act while the engine is still running.
        if (onPump) onPump();
    }
    void tell(const std::string& t, const std::string& caption) override {
        boxes.push_back(caption + ": " + t);
    }
    void tellError(const std::string& t, const std::string& caption) override {
        boxes.push_back(caption + "! " + t);
    }
    // The question is recorded before it is answered, so boxes lists it even when the answer is
    // no.
    bool ask(const std::string& t, const std::string& caption) override {
        boxes.push_back(caption + "? " + t);
        // With answerYes left at false, every question is answered no.
        return answerYes;
    }

    // The fields are public so a test can set answerYes and onPump and read the recorded vectors
    // directly.
    std::vector<Line> lines;
    std::vector<std::string> logLines;
    std::vector<std::string> statuses;
    std::vector<std::string> snapshotPaths;
    std::vector<ScanButtons> buttons;
    std::vector<std::string> boxes;
    // Counts every processMessages call, so a test can check that a long run let the UI pump.
    int pumps = 0;
    bool answerYes = false;
    std::function<void()> onPump;
};

} // namespace vq::testing
