#pragma once
// The shell: special folders, shortcut targets, ShellExecute, file icons.

#include "platform/shell.h"

namespace vq {

class Win32Shell : public Shell {
  public:
    std::string specialFolder(int csidl) override;
    std::optional<ShortcutTarget> shortcutTarget(const std::string& linkPath) override;
    bool execute(const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& directory, bool show) override;
    IconHandle extractIcon(const std::string& path, int index) override;
    void destroyIcon(IconHandle icon) override;
    bool showProperties(const std::string& path, std::uintptr_t ownerWindow) override;
};

} // namespace vq
