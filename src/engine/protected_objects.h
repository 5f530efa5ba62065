#pragma once
// The one guard in front of everything that deletes, moves, codes or ends:
// the program's own files, and the objects Windows cannot do without, as the
// machine itself describes them (never by file name, which a fake beside the
// genuine file would share):
// - a protected file lies in the Windows folder or below and names Microsoft
//   as its company in its version information, or the system's file
//   protection lists it; the image of a running critical process is one too;
// - protected folders are the drive roots, the Windows folder, the system
//   folders of both views, the Program Files folders, the profiles folder and
//   every profile, and the special folders of the folder table (the folders
//   themselves, not what lies in them);
// - a protected process is one Windows marks critical, or this program.
// Built once per run; the file answers are kept for the run.

#include "engine/own_files.h"
#include "engine/protection.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace vq {

class Machine;

class ProtectedObjects {
  public:
    // `programFolder`: the program's folder (its files are its own).
    ProtectedObjects(Machine& machine, std::string_view programFolder);

    // Why `path` (a file or a folder) may not be deleted, moved or coded;
    // Protection::None when it may.
    Protection ofPath(const std::string& path);
    // Why the process may not be ended; Protection::None when it may.
    Protection ofProcess(std::uint32_t pid);
    // Whether a running critical process has this file as its image (such a
    // file is a protected system file too).
    bool runsCriticalProcess(const std::string& path);
    // For the kills: spares the processes this guard protects and those
    // `also` spares. The guard must outlive the function.
    std::function<bool(std::uint32_t pid)>
    spareProcesses(std::function<bool(std::uint32_t pid)> also = {});

    // The protected folders, lower case without a trailing backslash
    // (drive roots are recognised by their form and not listed).
    const std::set<std::string>& folders() const { return folders_; }

  private:
    bool isSystemFile(const std::string& path);
    bool isCriticalImage(const std::string& key);
    void readFolders();
    void addFolder(std::string_view path);

    Machine& machine_;
    OwnFiles own_;
    std::string windows_; // lower case, with its trailing backslash; "" when unknown
    std::set<std::string> folders_;
    std::map<std::string, bool> systemFiles_;             // by lower-case path
    std::optional<std::set<std::string>> criticalImages_; // read at the first question
};

} // namespace vq
