#pragma once
// The main window as the scan runs see it: alert lines in List1, the log in
// Memo2, progress in panel 0 of the status bar (the snapshot's on the report
// manager's too), the results page's buttons and the closing message box.

#include "engine/scan_view.h"

namespace vq {

class AppContext;
class Navigator;
class TForm1;

class MainScanView : public ScanView {
  public:
    MainScanView(TForm1& form, AppContext& app, Navigator& navigator);

    std::string text(std::size_t index) override;
    std::string timeText() override;
    int alertLineCount() override;
    void clearAlertLines() override;
    void addAlertLine(const std::string& text) override;
    void addUncheckedAlertLine(const std::string& text) override;
    void tickAlertLine(int index) override;
    void addDisabledLine(const std::string& text) override;
    void addHeaderLine(const std::string& text) override;
    void deleteAlertLine(int index) override;
    void setAlertLineText(int index, const std::string& text) override;
    bool alertLineChecked(int index) override;
    void clearLog() override;
    void log(const std::string& line) override;
    void setStatus(const std::string& text) override;
    void showSnapshotProgress(const std::string& path) override;
    void setButtons(const ScanButtons& buttons) override;
    void processMessages() override;
    void tell(const std::string& text, const std::string& caption) override;
    void tellError(const std::string& text, const std::string& caption) override;
    bool ask(const std::string& text, const std::string& caption) override;

  private:
    TForm1& form_;
    AppContext& app_;
    Navigator& navigator_;
};

} // namespace vq
