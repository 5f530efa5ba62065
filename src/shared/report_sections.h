#pragma once
// The optional sections of the full report log. The Log Optimizer's check
// boxes change them; they hold for the whole run.

namespace vq {

struct ReportSections {
    bool infectedFiles = true;   // a quick scan's findings
    bool activeProcesses = true; // the task list
    bool startupFiles = true;    // the Startup files page, then the startup folders and INI files
    bool activeServices = true;  // the service list
};

} // namespace vq
