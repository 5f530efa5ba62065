#pragma once
// The fix: every selected file alert has its processes ended, its
// attributes cleared and is deleted, the start-up values that refer to it
// removed, and the deletion repeated until the file stays gone or
// CleanLimitSeconds have passed; then the infected folders are removed,
// deepest first. "Lock:" alerts and the program's own files are reported as
// not cleanable. It talks to the screen only through its ScanView.

#include "engine/file_alerts.h"
#include "engine/ignored_paths.h"
#include "engine/scan_state.h"
#include "engine/scan_view.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class Machine;

// Message texts the cleaner uses.
namespace CleanMessage {
inline constexpr std::size_t Error = 2;
inline constexpr std::size_t Information = 23;
inline constexpr std::size_t Question = 28;
inline constexpr std::size_t PleaseWait = 31;      // "Cleaning please wait..."
inline constexpr std::size_t StatusCleaning = 32;  // "Cleaning "
inline constexpr std::size_t LogCleaning = 33;     // ": Cleaning "
inline constexpr std::size_t LineCleaning = 34;    // "Cleaning..."
inline constexpr std::size_t LineCleaned = 35;     // "Clean...[%f sec]"
inline constexpr std::size_t FileCleaned = 36;     // ": File cleaned "
inline constexpr std::size_t CannotCleanLog = 37;  // ": Cannot clean file."
inline constexpr std::size_t CannotCleanBox = 38;  // "Cannot clean file "
inline constexpr std::size_t FolderRemoved = 40;   // ": Directory removed "
inline constexpr std::size_t FolderLineClean = 41; // "Clean..."
inline constexpr std::size_t CannotRemoveDir = 42; // ": Cannot remove directory "
inline constexpr std::size_t Finished = 43;        // " Cleaning process finished!"
inline constexpr std::size_t Cleaned = 44;         // " alerts have been cleaned!"
inline constexpr std::size_t SendLogQuestion = 45;
inline constexpr std::size_t Aborted = 46; // ": Cleaning process aborted!"
inline constexpr std::size_t ScanAgain = 47;
inline constexpr std::size_t StatusAborted = 48;  // "Fix process aborted."
inline constexpr std::size_t StatusFinished = 49; // "Fix process finished."
} // namespace CleanMessage

// The delete attempts on one file stop once it took longer than this.
inline constexpr long double CleanLimitSeconds = 4.0L;
// The pause between two delete attempts on a file that is still there.
inline constexpr unsigned CleanRetryPauseMs = 10;

// What one cleaning run works with; everything referenced outlives the run.
struct CleanSetup {
    Machine& machine;
    ScanState& state;
    ScanView& view;
    // Ends with a backslash: "RegBase.rgk" lies there, and nothing in it or
    // below it is ever deleted.
    std::string programFolder;
    // Marks the summary lines and then offers to send the log through `sendLog`.
    bool logUploadWanted = false;
    std::function<void()> sendLog{};
    // Selected alerts the caller keeps back (the console scanner: those the
    // quarantine could not keep a copy of).
    std::function<bool(const TFileList&)> holdBack{};
    // The file ignore list: a program of an alert's name whose own file it
    // covers is not ended.
    IgnoredPaths ignored{};
};

enum class CleanFailure {
    Locked,      // a "Lock:" alert
    OwnFile,     // the program's own file or folder
    StillThere,  // the file stayed (or came back) through every attempt
    FolderStays, // the folder could not be removed (not empty, in use)
};

struct CleanProblem {
    std::string path;
    CleanFailure failure;
};

struct CleanReport {
    int removed = 0;
    bool aborted = false;
    // In the order met.
    std::vector<CleanProblem> problems;
};

// Runs one fix to its end or until state.ScanAborted is set ("Abort").
CleanReport CleanAlerts(CleanSetup& setup);

// Message 35 with the seconds put in for its "%f", two decimals.
std::string CleanedLineText(const std::string& message, long double seconds);

} // namespace vq
