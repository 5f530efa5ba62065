#pragma once
// The application's shared state, owned by the program and handed to every
// window by reference: the machine, the user interface, the message table,
// the threat database, the run flags and the eleven windows.

#include "app/message_table.h"
#include "engine/threat_database.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vq {

class Form;
class Machine;
class Ui;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm9;
class TfrmMain;
class TForm12;
class TFormIG;
class TFormL;
class TFormR;
class Toptscan;

class AppContext {
  public:
    // `programFolder` is the folder of the running executable.
    AppContext(Machine& machine, Ui& ui, std::string programFolder);
    // Unregisters the windows from the user interface, newest first, then
    // frees them.
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    Machine& machine;
    Ui& ui;
    MessageTable messages;
    ThreatDatabase database;

    // Ends with a backslash.
    const std::string& programFolder() const { return programFolder_; }
    // A file of the program's own: its folder plus a plain name.
    std::string programFile(std::string_view name) const;

    // The one stop request of the scan, cleaning and quarantine loops.
    bool ScanAborted = true;
    // Seconds counted by the main window's 10 ms Timer1 while cleaning.
    long double CleanSeconds = 0;
    // Set while the full report log is being written.
    bool ReportMode = false;
    // Set by the update list; the scan and the fix then offer the log upload.
    bool LogUploadWanted = false;
    int AlertCount = 0;
    bool FoundAnything = false;
    // What the program returns when its message loop ends.
    int ExitCode = 0;

    // The windows, created once at start-up in this order and kept for the run.
    TForm1* Form1 = nullptr;
    TForm2* Form2 = nullptr;
    TForm3* Form3 = nullptr;
    TForm4* Form4 = nullptr;
    TForm9* Form9 = nullptr;
    TfrmMain* frmMain = nullptr;
    TForm12* Form12 = nullptr;
    TFormIG* FormIG = nullptr;
    TFormL* FormL = nullptr;
    TFormR* FormR = nullptr;
    Toptscan* optscan = nullptr;

    // Takes ownership of a new window and registers it with the user interface.
    template <class T> T& adopt(std::unique_ptr<T> window) {
        T& ref = *window;
        keep(std::move(window));
        return ref;
    }
    // The windows in creation order.
    std::vector<Form*> windows() const;

  private:
    void keep(std::unique_ptr<Form> window);

    std::string programFolder_;
    std::vector<std::unique_ptr<Form>> windows_;
};

} // namespace vq
