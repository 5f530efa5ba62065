#pragma once
// The full report log's steps in the running program: the main window's
// scan, task list, Startup files page and buttons, the Runtime & Process
// Manager's lists, the shell's viewer.

#include "settings/full_report_log.h"

namespace vq {

class AppContext;
class TForm1;
class TfrmMain;

class MainReportHost final : public FullReportHost {
  public:
    MainReportHost(AppContext& app, TForm1& main, TfrmMain& processManager)
        : app_(app), main_(main), processManager_(processManager) {}

    bool ask(const std::string& text, const std::string& caption) override;
    void inform(const std::string& text, const std::string& caption) override;
    void showError(const std::string& text, const std::string& caption) override;
    void showBuilding(bool building) override;
    std::string programVersion() override;
    std::string windowsVersion() override;
    void runQuickScan() override;
    void refreshTaskList() override;
    void refreshStartupFiles() override;
    SystemSectionRows refreshSystemLists() override;
    void openReport(const std::string& path) override;

  private:
    AppContext& app_;
    TForm1& main_;
    TfrmMain& processManager_;
};

} // namespace vq
