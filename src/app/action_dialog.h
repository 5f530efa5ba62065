#pragma once
// The start-up action dialog: offered after the start-up update check found
// something new, unless the user switched it off with `c1`.

#include "ui/controls.h"
#include "ui/form.h"

namespace vq {

class AppContext;
class Navigator;

// Where the dialog's one setting lives (HKEY_CURRENT_USER).
inline constexpr const char* ActionDialogKey = "Software\\Orvandel Solutions\\Velqora Pro\\Options";
inline constexpr const char* ActionDialogValue = "0";

class TForm2 : public Form {
  public:
    TForm2(AppContext& app, Navigator& navigator);

    // After the start-up update check offered something new: a second later
    // the dialog comes up, unless `c1` says not to.
    void offerAfterUpdate();

    Label& Label1;
    GroupBox& GroupBox1;
    Button& Button1; // Scan for viruses
    Button& Button2; // Full report log
    Button& Button3; // Close action window
    CheckBox& c1;
    Timer& Timer1;

  private:
    void readSetting();
    void writeSetting();
    void FormShow();
    void FormClose();

    AppContext& app_;
    Navigator& navigator_;
};

} // namespace vq
