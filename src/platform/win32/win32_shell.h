/*
 * Shell services on Win32: special-folder paths without a trailing backslash, shortcut targets
 * read through IShellLinkA, and ShellExecuteA with its small answers turned into Windows codes.
 * Icons from extractIcon and systemIcon are the caller's to release with destroyIcon.
 */
#pragma once
// The shell: special folders, shortcut targets, ShellExecute, file icons.

#include "platform/shell.h"

namespace vq {

class Win32Shell : public Shell {
  public:
    Result<std::string> specialFolder(int csidl) override;
    Result<ShortcutTarget> shortcutTarget(const std::string& linkPath) override;
    Status execute(const std::string& verb, const std::string& file, const std::string& parameters,
                   const std::string& directory, bool show) override;
    Result<IconHandle> extractIcon(const std::string& path, int index) override;
    Result<IconHandle> systemIcon(SystemIcon icon) override;
    Status destroyIcon(IconHandle icon) override;
};

} // namespace vq
