#pragma once
// The shell of a Windows installation that is not running: the special
// folders of the scanned profile's user and of all users, read from the
// registry as Explorer keeps them ("User Shell Folders", expanded with that
// user's environment), with the Vista layout where a value is missing.
// Shortcuts are read from their files; nothing can be opened or run, and no
// icons are drawn.

#include "platform/shell.h"

namespace vq {

class Files;
class Registry;
class SystemInfo;

class OfflineShell : public Shell {
  public:
    // `info` gives the user's environment and the system folders (an
    // OfflineSystemInfo over the same registry).
    OfflineShell(Registry& registry, Files& files, SystemInfo& info);

    // Without a trailing backslash; FileNotFound for an id not offered and
    // for a folder missing from the files.
    Result<std::string> specialFolder(int csidl) override;
    // Read from the link file itself (see ParseShellLink), a target named
    // through variables expanded with the user's environment. The file's
    // own failure, AccessDenied for a folder, BadFormat for no link.
    Result<ShortcutTarget> shortcutTarget(const std::string& linkPath) override;
    // Nothing runs: InvalidFunction.
    Status execute(const std::string& verb, const std::string& file, const std::string& parameters,
                   const std::string& directory, bool show) override;
    Result<IconHandle> extractIcon(const std::string& path, int index) override;
    // No icon is ever handed out: InvalidIconHandle, as for any handle
    // that is not alive.
    Status destroyIcon(IconHandle icon) override;
    Result<IconHandle> systemIcon(SystemIcon icon) override;

  private:
    // `text` with the user's variables put in.
    std::string expand(const std::string& text);
    // The folder's path, whether or not it exists.
    Result<std::string> folderPath(int csidl);

    Registry& registry_;
    Files& files_;
    SystemInfo& info_;
};

} // namespace vq
