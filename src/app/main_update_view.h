#pragma once
// The main window as the update check sees it: its enabled state, "Scan for
// viruses" and "Update", Label2, the status bar, and the hand-over of an
// upgrade to the upgrade window.

#include "app/update_check.h"

namespace vq {

class Navigator;
class TForm1;

class MainUpdateView : public UpdateView {
  public:
    MainUpdateView(TForm1& form, Navigator& navigator);

    void setMainWindowEnabled(bool enabled) override;
    void setUpdateButtonsEnabled(bool enabled) override;
    void setLabel2(const std::string& text) override;
    void setStatusPanel(int panel, const std::string& text) override;
    void startUpgrade(const std::string& topLabel) override;

  private:
    TForm1& form_;
    Navigator& navigator_;
};

} // namespace vq
