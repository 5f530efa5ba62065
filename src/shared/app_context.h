#pragma once
// The application's shared state, owned by the program and handed to every
// window by reference: the machine, the user interface, the message table,
// the threat database, the scan state, the folder overrides and the run
// flags. Windows live elsewhere (start-up owns them) and reach each other
// only through the navigator.

#include "engine/ignore_lists.h"
#include "engine/scan_state.h"
#include "engine/special_folders.h"
#include "engine/threat_database.h"
#include "shared/message_table.h"
#include "shared/report_sections.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class Machine;
class Ui;

class AppContext {
  public:
    // `programFolder` is the folder of the running executable.
    AppContext(Machine& machine, Ui& ui, std::string programFolder);
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Machine& machine;
    Ui& ui;
    MessageTable messages;
    ThreatDatabase database;

    // Ends with a backslash.
    const std::string& programFolder() const { return programFolder_; }
    // A file of the program's own: its folder plus a plain name.
    std::string programFile(std::string_view name) const;

    // The stop request, counters and alerts of the scan runs.
    ScanState scan;
    // The user's folders for the rows of the special-folder table.
    FolderOverrides folderOverrides;
    // Set while the full report log is being written.
    bool ReportMode = false;
    // Takes the lines other parts write into the full report log while
    // ReportMode is set; the log sets it while it is open.
    std::function<void(const std::string& line)> ReportLine;
    // The sections the next full report log writes.
    ReportSections ReportChoices;
    // The two ignore lists, loaded and saved by the ignore-list window; the
    // quick scan passes over what the file list covers.
    FileIgnoreEntryList FileIgnoreEntries;
    RegIgnoreEntryList RegIgnoreEntries;
    // The update server as host or host:port, read once at start-up.
    std::string UpdateServer;
    // Set by the update list; the scan and the fix then offer the log upload.
    bool LogUploadWanted = false;
    // What the program returns when its message loop ends.
    int ExitCode = 0;

  private:
    std::string programFolder_;
};

} // namespace vq
