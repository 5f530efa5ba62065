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

    std::string specialFolder(int csidl) override;
    std::optional<ShortcutTarget> shortcutTarget(const std::string& linkPath) override;
    bool execute(const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& directory, bool show) override;
    // A new handle per call for icon 0 of an existing program or library
    // (.exe .dll .cpl .scr .ocx starting with "MZ") or icon file (.ico with
    // its header) that is not marked icon-less.
    IconHandle extractIcon(const std::string& path, int index) override;
    void destroyIcon(IconHandle icon) override;
    // Recorded among the executed calls with the verb "properties".
    bool showProperties(const std::string& path, std::uintptr_t ownerWindow) override;

    // --- test set-up ---
    void setSpecialFolder(int csidl, const std::string& path); // "" removes it
    // Creates the .lnk file (with its folders) and remembers its target.
    void addShortcut(const std::string& linkPath, const std::string& target,
                     const std::string& arguments = "");
    void setExecuteResult(bool accepted); // for every later call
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
    bool executeResult_ = true;
    std::set<std::string> noIcon_;
    std::set<IconHandle> alive_;
    IconHandle nextIcon_ = 0x1000;
    int extracted_ = 0;
    int destroyed_ = 0;
    int badDestroys_ = 0;
};

} // namespace vq
