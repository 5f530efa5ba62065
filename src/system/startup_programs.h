#pragma once
// The programs Windows starts at logon from the Run and RunServices keys of
// both hives and from the two Startup folders, and the program's own way to
// switch a registry entry off: its value moves into the twin key whose name
// ends in "_Bak" (which Windows does not start) and back.

#include "engine/alert_quarantine.h"
#include "platform/registry.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vq {

class Machine;
class RegistryBackup;

// One key of the list, with the label its rows show.
struct StartupKey {
    const char* label; // "HKCU", "HKCU_B", "HKCU_S", ... ("_B": a "_Bak" key, "_S": RunServices)
    RootKey root;
    const char* key;
};

// The eight keys in the order their values are listed.
inline constexpr StartupKey StartupKeys[] = {
    {"HKCU", RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {"HKCU_B", RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run_Bak"},
    {"HKCU_S", RootKey::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices"},
    {"HKCU_S_B", RootKey::CurrentUser,
     "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices_Bak"},
    {"HKLM", RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
    {"HKLM_B", RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Run_Bak"},
    {"HKLM_S", RootKey::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices"},
    {"HKLM_S_B", RootKey::LocalMachine,
     "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices_Bak"},
};

// One value of a Run or RunServices key or of its "_Bak" twin.
struct StartupEntry {
    std::string name;
    std::string command;                // the value's data as read
    ValueType type = ValueType::String; // String or ExpandString, kept across moves
    std::string label;                  // of the key it was read from
    std::string executable;             // ExtractCommandExecutable(command)
    bool live = false;                  // the value is in the live key now
    // The registry it was read from: both of an HKLM key on 64-bit Windows.
    RegView view = RegView::Own;
    bool operator==(const StartupEntry&) const = default;
};

// What a row shows as the entry's location: its key's label, and for an
// entry of one registry view of 64-bit Windows that view ("HKLM (32-bit)").
std::string startupLocation(const StartupEntry& entry);

// One entry of a Startup folder.
struct StartupFolderEntry {
    std::string name;   // the entry's file name
    std::string target; // a shortcut's target, else the entry's own path
    std::string label;  // "CU" the user's folder, "LM" the common one
    std::string path;   // the entry's own full path
    bool operator==(const StartupFolderEntry&) const = default;
};

// The quarantine's task name for the Startup folder files removed.
inline constexpr const char* StartupProgramsTask = "Startup Programs";

class StartupPrograms {
  public:
    explicit StartupPrograms(Machine& machine) : machine_(machine) {}

    // Reads both lists afresh. Keys and folders that do not exist, or keys
    // that refuse full access, add nothing; values that are no strings are
    // passed over.
    void load();
    const std::vector<StartupEntry>& entries() const { return entries_; }
    const std::vector<StartupFolderEntry>& folderEntries() const { return folderEntries_; }

    // Moves the entry's value into the live key (`toLive`) or into its
    // "_Bak" twin, creating that key when missing, and deletes it from the
    // other. False, with nothing changed, when the value cannot be written.
    bool move(std::size_t index, bool toLive);
    // Deletes the entry's value from the live key and its twin, each kept in
    // `backup` first, and drops it. The key the entry lies in is created when
    // missing; false, with the entry kept, when it can be neither opened nor
    // created for writing.
    bool remove(std::size_t index, RegistryBackup& backup);
    // Deletes the entry's file once `keepCopy` kept it in the quarantine;
    // drops the entry when that worked. A file without a copy stays.
    bool removeFolderEntry(std::size_t index, const QuarantineAdd& keepCopy);

  private:
    void loadKey(const StartupKey& key, RegView view);
    void loadFolder(const char* label);

    Machine& machine_;
    std::vector<StartupEntry> entries_;
    std::vector<StartupFolderEntry> folderEntries_;
};

// The live key and its "_Bak" twin of a label, and the root they are under.
struct StartupKeyPair {
    RootKey root;
    std::string live;
    std::string backup;
};
StartupKeyPair startupKeyPair(const std::string& label);

} // namespace vq
