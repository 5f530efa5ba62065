/*
 * Reads the entries that start at logon into two lists that load() rebuilds from scratch. The
 * first comes from the eight Run/RunServices keys and their "_Bak" twins, and the second from the
 * files of the user's and the common Startup folder. move() switches a registry value between its
 * live key and its twin by writing first and deleting second. remove() deletes the value from both
 * keys after the backup keeps it, and removeFolderEntry() deletes a file only once the quarantine
 * holds a copy. The index given to each changing method is a position in the lists as last loaded,
 * and each successful removal shifts later positions down by one.
 */
#include "system/startup_programs.h"

#include "base/ansi_text.h"
#include "engine/file_md5.h"
#include "engine/registry_backup.h"
#include "engine/system_view.h"
#include "platform/machine.h"
#include "system/command_executable.h"

#include <utility>

namespace vq {

namespace {

// The key under either root whose "Startup" and "Common Startup" values name the two folders read
// below.
constexpr const char* ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Upper bound on the files listed from one folder; it is passed straight to listFiles.
constexpr std::size_t MaxFolderEntries = 10000;

// Any label containing "_B" is a twin key: "HKLM_S_B" is a backup label, while "HKLM_S" and "HKCU"
// are not.
bool isBackupLabel(const std::string& label) {
    return label.find("_B") != std::string::npos;
}

} // namespace

// The pair comes from the label text alone. "HKCU" anywhere selects CurrentUser and anything else
// LocalMachine, and "_S" selects RunServices. For example "HKLM_S_B" gives LocalMachine,
// ".../RunServices" and ".../RunServices_Bak", and so does "HKLM_S", so both twins of a key map to
// the same pair.
StartupKeyPair startupKeyPair(const std::string& label) {
    const RootKey root =
        label.find("HKCU") != std::string::npos ? RootKey::CurrentUser : RootKey::LocalMachine;
    const bool services = label.find("_S") != std::string::npos;
    const std::string live = std::string("Software\\Microsoft\\Windows\\CurrentVersion\\") +
                             (services ? "RunServices" : "Run");
    return {root, live, live + "_Bak"};
}

std::string startupLocation(const StartupEntry& entry) {
    switch (entry.view) {
    case RegView::Bits64:
        return entry.label + " (64-bit)";
    case RegView::Bits32:
        return entry.label + " (32-bit)";
    // RegView::Own, the only view used when a single view is scanned, shows the bare label.
    default:
        return entry.label;
    }
}

void StartupPrograms::load() {
    entries_.clear();
    // The user's Software is one key in both views; the machine's Run keys
    // are two on 64-bit Windows, and programs of both kinds start from them.
    const std::vector<RegView> views = scanRegistryViews(machine_.systemInfo());
    for (const StartupKey& key : StartupKeys) {
        // HKCU keys, and every key when only one view is scanned, are read once in the process's
        // own view. Each HKLM key on 64-bit Windows is read once per view, so the same value name
        // can appear twice with different views.
        if (key.root != RootKey::LocalMachine || views.size() == 1) {
            loadKey(key, RegView::Own);
            continue;
        }
        for (const RegView view : views)
            loadKey(key, view);
    }
    folderEntries_.clear();
    loadFolder("CU");
    loadFolder("LM");
}

void StartupPrograms::loadKey(const StartupKey& key, RegView view) {
    Registry& registry = machine_.registry().view(view);
    // Every key here is opened with full access, for reading as for writing.
    if (!registry.openKey(key.root, key.key, KeyAccess::Full)) return;
    // A key that opens but whose values cannot be listed adds nothing, the same as a missing key.
    const Result<std::vector<NamedValue>> values = registry.readValues(key.root, key.key);
    if (!values) return;
    for (const NamedValue& value : *values) {
        Result<std::string> command = Registry::stringOf(value.value);
        // Values whose data is no string are left out.
        if (!command) continue;
        StartupEntry entry;
        entry.name = value.name;
        entry.command = std::move(*command);
        entry.type = value.value.type;
        entry.label = key.label;
        entry.executable = ExtractCommandExecutable(entry.command);
        // Whether the entry is live follows from its key's label, not from a lookup of the other
        // key.
        entry.live = !isBackupLabel(entry.label);
        entry.view = view;
        entries_.push_back(std::move(entry));
    }
}

void StartupPrograms::loadFolder(const char* label) {
    // Any label other than exactly "CU" reads the machine's common folder.
    const bool user = std::string(label) == "CU";
    const RootKey root = user ? RootKey::CurrentUser : RootKey::LocalMachine;
    Registry& registry = machine_.registry();
    if (!registry.openKey(root, ShellFolders, KeyAccess::Full)) return;
    const std::string folder =
        registry.readString(root, ShellFolders, user ? "Startup" : "Common Startup").valueOr("");
    // A missing "Startup"/"Common Startup" value, or an empty one, leaves that folder without
    // entries.
    if (folder.empty()) return;
    // The folder path gets its trailing backslash so that prefix plus file name forms the full
    // path, e.g. "C:\X" gives "C:\X\a.lnk".
    const std::string prefix = includeTrailingBackslash(folder);
    const Result<std::vector<FoundFile>> found =
        machine_.files().listFiles(prefix + "*", MaxFolderEntries);
    if (!found) return;
    for (const FoundFile& file : *found) {
        StartupFolderEntry entry;
        entry.name = file.name;
        entry.path = prefix + file.name;
        const auto link = machine_.shell().shortcutTarget(entry.path);
        // A file that is no shortcut, or whose target is blank after trimming, shows its own path
        // as the target, so target is never left empty.
        entry.target = link ? link->path : entry.path;
        if (trim(entry.target).empty()) entry.target = entry.path;
        entry.label = label;
        folderEntries_.push_back(std::move(entry));
    }
}

bool StartupPrograms::move(std::size_t index, bool toLive) {
    if (index >= entries_.size()) return false;
    StartupEntry& entry = entries_[index];
    const StartupKeyPair keys = startupKeyPair(entry.label);
    // Both keys come from the label, so an entry read from a "_Bak" key moves back to the live key
    // with toLive set.
    const std::string& target = toLive ? keys.live : keys.backup;
    const std::string& other = toLive ? keys.backup : keys.live;
    // Written to the registry the entry was read from.
    Registry& registry = machine_.registry().view(entry.view);
    // Written first and deleted after: a failure never loses the value.
    if (!registry.writeValue(keys.root, target, entry.name, RegValue{entry.type, entry.command}))
        return false;
    // Gone from the other key already is as good as deleted.
    (void)registry.deleteValue(keys.root, other, entry.name);
    // Only live changes: label keeps the key first read, which still maps to the same pair for
    // later moves and removals.
    entry.live = toLive;
    return true;
}

bool StartupPrograms::remove(std::size_t index, RegistryBackup& backup) {
    if (index >= entries_.size()) return false;
    const StartupEntry& entry = entries_[index];
    const StartupKeyPair keys = startupKeyPair(entry.label);
    // The key named by live is the one the value is expected in now; it is the key created below.
    const std::string& target = entry.live ? keys.live : keys.backup;
    const std::string& other = entry.live ? keys.backup : keys.live;
    Registry& registry = machine_.registry().view(entry.view);
    // The key the value lies in is opened for writing, and made again when
    // it went meanwhile; where that is refused the entry stays.
    if (!registry.createKey(keys.root, target)) return false;
    // Both twins are checked because the value may exist in each. A key without the value is
    // skipped, and a failed kept delete does not stop the removal.
    for (const std::string& key : {target, other}) {
        // Only a key that holds the value has something to keep.
        if (registry.readValue(keys.root, key, entry.name))
            (void)DeleteValueKept(registry, backup, keys.root, key, entry.name, entry.view);
    }
    // Erasing shifts every later entry down one, matching the row the caller removes.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

bool StartupPrograms::removeFolderEntry(std::size_t index, const QuarantineAdd& keepCopy) {
    if (index >= folderEntries_.size()) return false;
    Files& files = machine_.files();
    const std::string& path = folderEntries_[index].path;
    // Without a callback, or when the copy is refused, the call returns false with the file and
    // entry untouched. The MD5 is taken before the file is deleted.
    if (!keepCopy || !keepCopy(path, StartupProgramsTask, FileMd5Hex(files, path))) return false;
    // When deletion fails the entry stays, though the quarantine may already hold its copy.
    if (!files.deleteFile(path)) return false;
    folderEntries_.erase(folderEntries_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

} // namespace vq
