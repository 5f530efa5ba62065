#pragma once
// The full report log's steps in the running program: the main window's
// scan, task list, Startup files page and buttons, the system lists (which
// the Runtime & Process Manager shows), the shell's viewer.

#include "settings/full_report_log.h"

namespace vq {

class AppContext;
class TForm1;
class SystemLists;

class MainReportHost final : public FullReportHost {
  public:
    MainReportHost(AppContext& app, TForm1& main, SystemLists& lists)
        : app_(app), main_(main), lists_(lists) {}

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
    SystemLists& lists_;
};

} // namespace vq
