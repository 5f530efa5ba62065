#pragma once
// What the scan runs show: the alert lines (List1 of the main window), the
// log (Memo2), the status text, the buttons of a run and the closing message.
// The main window implements it for the screen, the console scanner for the
// terminal; the engine never names a control.

#include <cstddef>
#include <string>

namespace vq {

// Which of the run's buttons can be used; "Back" is shown or hidden.
struct ScanButtons {
    bool abort = false;
    bool quickScan = true;
    bool fix = false;
    bool back = true;
};

class ScanView {
  public:
    virtual ~ScanView() = default;

    // The program's message text `index` (the current language's).
    virtual std::string text(std::size_t index) = 0;
    // The current time in the user's long time format, for log lines.
    virtual std::string timeText() = 0;

    // The alert lines.
    virtual int alertLineCount() = 0;
    virtual void clearAlertLines() = 0;
    // Appended, checked.
    virtual void addAlertLine(const std::string& text) = 0;
    // Appended, unchecked but enabled: an alert the user has to tick.
    virtual void addUncheckedAlertLine(const std::string& text) = 0;
    // Appended, unchecked and disabled (a message among the lines).
    virtual void addDisabledLine(const std::string& text) = 0;
    // Put on top as line 0, unchecked and disabled (the "Scanning..." header).
    virtual void addHeaderLine(const std::string& text) = 0;
    virtual void deleteAlertLine(int index) = 0;
    virtual void setAlertLineText(int index, const std::string& text) = 0;
    virtual bool alertLineChecked(int index) = 0;
    // Ticks the line (a heuristic hit the database names too).
    virtual void tickAlertLine(int index) = 0;

    virtual void clearLog() = 0;
    virtual void log(const std::string& line) = 0;
    virtual void setStatus(const std::string& text) = 0;
    // The path the system snapshot is reading: the status, unless the view
    // shows it in more places.
    virtual void showSnapshotProgress(const std::string& path) { setStatus(path); }
    virtual void setButtons(const ScanButtons& buttons) = 0;
    // Lets the window repaint and run pending clicks ("Abort").
    virtual void processMessages() = 0;
    // An information box captioned `caption`, the main window disabled meanwhile.
    virtual void tell(const std::string& text, const std::string& caption) = 0;
    // An error box captioned `caption`, the main window disabled meanwhile.
    virtual void tellError(const std::string& text, const std::string& caption) = 0;
    // A Yes/No question captioned `caption`; true only on Yes.
    virtual bool ask(const std::string& text, const std::string& caption) = 0;
};

} // namespace vq
