#pragma once
// The Log Optimizer: the four optional sections of the full report log and
// "Build log", which builds "Information.txt" (or aborts the build that runs).

#include "settings/full_report_log.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace vq {

class AppContext;

class TForm12 : public Form {
  public:
    // `host` runs the other windows' parts of the build.
    TForm12(AppContext& app, FullReportHost& host);

    FullReportLog& reportLog() { return log_; }

    // Components, in design order.
    GroupBox& GroupBox1;
    CheckBox& CheckBox1; // Infected files.
    CheckBox& CheckBox2; // Active processes.
    CheckBox& CheckBox3; // Startup files.
    CheckBox& CheckBox4; // Active Services.
    Button& Button1;     // Build log
    Button& Button2;     // Cancel

  private:
    void FormShow();
    void Button1Click();

    AppContext& app_;
    FullReportLog log_;
};

} // namespace vq
