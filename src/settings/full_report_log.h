#pragma once
// The full report log "Information.txt": the header, the sections the scan,
// the task list and the Startup files page write while ReportMode is set,
// then the sections read from the system lists, and the file opened for
// viewing. A second "Build log" while a build runs aborts it. The window and
// the console scanner run the same build; each supplies the steps of its own
// lists through a FullReportHost.

#include "settings/report_file.h"
#include "system/report_section_rows.h"
#include "shared/report_sections.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq {

class Machine;
class MessageTable;

inline constexpr const char* FullReportFileName = "Information.txt";

// The maker lines under the header.
inline constexpr const char* ReportMakerLines[] = {
    "Author: Orvandel Solutions",
    "Web: www.orvandel-solutions.example",
    "E-mail: support@orvandel-solutions.example",
};

// The sections after the optional ones: the snapshot, with the startup
// sections the startup folders and both INI files, the keyboard drivers
// (a driver whose file is not present gets " (No file)"), with the services
// section the services. Each section starts with an empty line.
void WriteSystemSections(const SystemSectionRows& rows, const ReportSections& sections,
                         const MessageTable& messages, Files& files,
                         const std::function<void(const std::string&)>& line);

// What a build needs from the program around it.
class FullReportHost {
  public:
    virtual ~FullReportHost() = default;
    // A Yes/No question; true only on Yes.
    virtual bool ask(const std::string& text, const std::string& caption) = 0;
    virtual void inform(const std::string& text, const std::string& caption) = 0;
    // The build failed; the file keeps what was written.
    virtual void showError(const std::string& text, const std::string& caption) = 0;
    // The main window while a build runs ("Abort log", scan and update off)
    // and after it.
    virtual void showBuilding(bool building) = 0;
    virtual std::string programVersion() = 0;
    virtual std::string windowsVersion() = 0;
    // The steps that write their own lines while ReportMode is set.
    virtual void runQuickScan() = 0;
    virtual void refreshTaskList() = 0;
    virtual void refreshStartupFiles() = 0;
    // Reloads the service list with every list of the Runtime & Process
    // Manager and rebuilds the system snapshot; gives what they show.
    virtual SystemSectionRows refreshSystemLists() = 0;
    // Opens the finished file with the system's default viewer.
    virtual void openReport(const std::string& path) = 0;
};

// The program state a build shares with the scan and the lists.
struct ReportShared {
    bool& reportMode;
    std::function<void(const std::string& line)>& reportLine;
    bool& scanAborted;
    const ReportSections& sections;
    const MessageTable& messages;
};

enum class ReportOutcome {
    None,     // no build yet
    Declined, // the question was answered No
    Built,    // written and opened
    Aborted,  // stopped by a second "Build log"; what was written is kept and opened
    Failed,   // the file could not be created or written; not opened
};

class FullReportLog {
  public:
    // `path`: the report file.
    FullReportLog(Machine& machine, ReportShared shared, FullReportHost& host, std::string path);

    // "Build log": builds the file, or aborts the build that runs.
    void BuildFullReportLog();

    bool building() const { return running_; }
    ReportOutcome outcome() const { return outcome_; }
    // The Windows error code of a failed build.
    std::uint32_t error() const { return error_; }
    const std::string& path() const { return path_; }

  private:
    void build();
    void abort();
    void writeHeader(ReportFile& file);
    void fail(ReportFile& file);
    void commonEnd();
    // A line of the build's own while ReportMode holds.
    void emit(ReportFile& file, const std::string& line);
    bool stillGoing(const ReportFile& file) const;

    Machine& machine_;
    ReportShared shared_;
    FullReportHost& host_;
    std::string path_;
    bool running_ = false;
    ReportOutcome outcome_ = ReportOutcome::None;
    std::uint32_t error_ = 0;
};

} // namespace vq
