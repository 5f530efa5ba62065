#pragma once
// The program's start-up and run: the message table, the upgrader check, the
// windows in their fixed order, the main window and the message loop.

#include "app/app_context.h"

#include <optional>
#include <string>

namespace vq {

class Machine;
class Ui;

// The executable name that makes the program the upgrader (case-sensitive).
inline constexpr const char* UpgraderFileName = "vlqxt.exe";
inline constexpr const char* ApplicationTitle = "Velqora Pro v4 - SE";

class Velqora {
  public:
    Velqora(Machine& machine, Ui& ui, std::string exePath);

    // Everything before the main window is shown. Returns the exit code when
    // the program ends here (upgrader role, refused Windows version).
    std::optional<int> StartUp();
    // Shows the main window and runs the message loop until it closes.
    int Run();

    AppContext& context() { return app_; }
    const std::string& exePath() const { return exePath_; }

  private:
    void createWindows();
    bool createMainWindow();

    std::string exePath_;
    AppContext app_;
};

// The whole program: start-up, message loop, exit code.
int RunVelqora(Machine& machine, Ui& ui, const std::string& exePath);

} // namespace vq
