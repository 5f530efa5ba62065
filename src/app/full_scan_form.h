#pragma once
// The drive-selection dialog of the full scan: the fixed drives, ticked by
// default; "Scan" closes it and its timer then walks the ticked drives for
// copies of the files the last scan detected. "Abort" closes it with the
// question whether to give the full scan up.

#include "ui/check_list_box.h"
#include "ui/controls.h"
#include "ui/form.h"

#include <string>
#include <vector>

namespace vq {

class AppContext;
class Files;
class Navigator;
class ScanView;

// The system's fixed drive roots ("C:\"), in the system's order.
std::vector<std::string> FixedDriveRoots(Files& files);
// Each root followed by ";" ("C:\;D:\;").
std::string JoinDriveRoots(const std::vector<std::string>& roots);

class TForm3 : public Form {
  public:
    // `scanView`: the main window's, where the drive scan shows its run.
    TForm3(AppContext& app, Navigator& navigator, ScanView& scanView);

    // The selected roots, each followed by ";".
    const std::string& selectedDrives() const { return drives_; }

    // Components, in design order.
    Memo& Memo1;
    GroupBox& GroupBox1;
    CheckListBox& cList1;
    Button& Button3; // Refresh
    Label& Label1;
    Button& Button1; // Scan
    Button& Button2; // Abort
    Timer& Timer1;

  private:
    void FormShow();
    void FormClose();
    void Button3Click();
    void cList1ClickCheck();
    void Button1Click();
    void Button2Click();
    void Timer1Timer();
    void showSelection();

    AppContext& app_;
    Navigator& navigator_;
    ScanView& scanView_;
    std::string drives_;
    // "Abort" was pressed: closing asks whether to give the full scan up.
    bool aborted_ = false;
};

} // namespace vq
