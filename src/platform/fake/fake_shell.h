#pragma once
// The shell of the in-memory machine: special folders by CSIDL, shortcut
// targets per .lnk path, ShellExecute calls recorded, icons counted.

#include "platform/shell.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vq {

class FakeFiles;

struct ExecuteCall {
    std::string verb;
    std::string file;
    std::string parameters;
    std::string directory;
    bool show = true;
};

class FakeShell : public Shell {
  public:
    // Special folders start empty (FakeMachine fills them); shortcuts are
    // readable while their .lnk file exists in `files`.
    explicit FakeShell(FakeFiles& files);

    Result<std::string> specialFolder(int csidl) override;
    // The file's own failure; BadFormat for a file that is no shortcut.
    Result<ShortcutTarget> shortcutTarget(const std::string& linkPath) override;
    Status execute(const std::string& verb, const std::string& file, const std::string& parameters,
                   const std::string& directory, bool show) override;
    // A new handle per call for icon 0 of an existing program or library
    // (.exe .dll .cpl .scr .ocx starting with "MZ") or icon file (.ico with
    // its header) that is not marked icon-less.
    Result<IconHandle> extractIcon(const std::string& path, int index) override;
    // InvalidIconHandle for a handle that is not alive.
    Status destroyIcon(IconHandle icon) override;
    // A new handle per call, alive until destroyed.
    Result<IconHandle> systemIcon(SystemIcon icon) override;

    // --- test set-up ---
    void setSpecialFolder(int csidl, const std::string& path); // "" removes it
    // Creates the .lnk file (with its folders) and remembers its target.
    void addShortcut(const std::string& linkPath, const std::string& target,
                     const std::string& arguments = "");
    // Every later execute fails with `code` (0: accepted again).
    void setExecuteError(std::uint32_t code);
    void setNoIcon(const std::string& path);

    // --- inspection ---
    std::vector<ExecuteCall> executed();
    int iconsExtracted();
    int iconsDestroyed();
    int iconsAlive();      // extracted and not yet destroyed
    int badIconDestroys(); // destroyIcon of a handle not alive

  private:
    FakeFiles& files_;
    std::mutex mutex_;
    std::map<int, std::string> folders_;
    std::map<std::string, ShortcutTarget> shortcuts_; // by upper-case path
    std::vector<ExecuteCall> executed_;
    std::uint32_t executeError_ = 0;
    std::set<std::string> noIcon_;
    std::set<IconHandle> alive_;
    IconHandle nextIcon_ = 0x1000;
    int extracted_ = 0;
    int destroyed_ = 0;
    int badDestroys_ = 0;
};

} // namespace vq
