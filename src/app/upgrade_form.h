#pragma once
// The program-upgrade window: downloads the new build as "vlqxt.exe" in the
// background while it shows the progress, checks that the publisher signed
// it and that it is a program for this architecture, then starts it and,
// once it runs, says "upgraded" and ends the program, which hands the rest
// to the upgrader. "Cancel" and the close box ask once before they stop the
// download.

#include "app/http_download.h"
#include "app/update_trust.h"
#include "ui/controls.h"
#include "ui/form.h"

#include <cstdint>
#include <string>

namespace vq {

class AppContext;
class Navigator;

// The new build's file name, which also makes a program the upgrader
// (case-sensitive).
inline constexpr const char* UpgraderFileName = "vlqxt.exe";
// The new build is the largest file an update fetches.
inline constexpr std::uint32_t ProgramDeadlineMs = 10 * 60 * 1000;

// The bar's position for `received` of `total` bytes: roughly the whole
// percentage received (the bar's maximum is 100).
int UpgradeProgressPosition(std::uint64_t total, std::uint64_t received);

class TForm4 : public Form {
  public:
    TForm4(AppContext& app, Navigator& navigator);

    // Shows the window with `topLabel` and starts the download of the new build.
    void startUpgrade(const std::string& topLabel);

    // Components, in design order.
    Label& Label1; // "New Version: ..."
    Label& Label2; // transfer
    ProgressBar& ProgressBar1;
    Button& Button1; // Cancel

    THttpDownload Get1;
    THttpDownload GetSig; // the new build's signature

  private:
    void FormShow();
    void FormClose();
    bool FormCloseQuery();
    void Get1Progress(std::uint64_t total, std::uint64_t received);
    void Get1DoneFile(std::uint64_t size);
    void Get1Error();
    // The new build is used only when it is signed and a program for this
    // architecture; otherwise a box says why and the file goes.
    bool buildTrusted();
    void giveUp(const std::string& text);

    AppContext& app_;
    Navigator& navigator_;
    UpdateTrust trust_;
    // The user gave the download up: its end takes the partial file away.
    bool cancelled_ = false;
    // The build arrived and the program ends: closing asks nothing.
    bool finished_ = false;
};

} // namespace vq
