/*
 * Builds and answers the guard that keeps deletes, moves and kills off the program's own objects
 * and the system's. The constructor collects the protected folders once into one set, normalised
 * by keyOf. They come from system calls, registry values in every view, environment variables,
 * shell folders and the folder table. ofPath tries own files, then drive roots and that set, then
 * the system-file test, whose answers are cached per path. The critical images are read at the
 * first question and kept, while ofProcess asks the system at each call.
 */
#include "engine/protected_objects.h"

#include "base/ansi_text.h"
#include "engine/environment_text.h"
#include "engine/special_folders.h"
#include "engine/system_view.h"
#include "platform/machine.h"

namespace vq {

namespace {

constexpr const char* WindowsVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* ProfileListKey =
    "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// The registry values and environment variables that name a Program Files folder.
constexpr const char* ProgramFilesValues[] = {
    "ProgramFilesDir", "ProgramFilesDir (x86)", "ProgramW6432Dir",
    "CommonFilesDir",  "CommonFilesDir (x86)",  "CommonW6432Dir",
};
constexpr const char* ProgramFilesVariables[] = {
    "ProgramFiles",       "ProgramFiles(x86)",       "ProgramW6432",
    "CommonProgramFiles", "CommonProgramFiles(x86)", "CommonProgramW6432",
};
// Values of the profile list naming a profile beside the users' own; older
// systems give a name below the profiles folder, newer ones a whole path.
constexpr const char* SharedProfileValues[] = {"AllUsersProfile", "DefaultUserProfile", "Default",
                                               "Public"};
constexpr const char* ProfileVariables[] = {"USERPROFILE", "ALLUSERSPROFILE", "PUBLIC"};

// Lower case, "/" as "\", no trailing backslash.
std::string keyOf(std::string_view path) {
    // Every comparison here goes through this key: " C:/Windows/ " becomes "c:\windows", so a
    // folder given with or without its backslash, in any case, lands on one entry.
    return ansiLowerCase(excludeTrailingBackslash(replaceAll(trim(path), "/", "\\")));
}

// "c:" (a root without its backslash, once keyOf took it off).
bool isDriveRoot(const std::string& key) {
    // "c:\" reaches this two-character form because keyOf drops its backslash; "c:\x" or a share
    // path is not a root.
    return key.size() == 2 && key[1] == ':' &&
           ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= '0' && key[0] <= '9'));
}

bool namesMicrosoft(const std::string& company) {
    // Any company text containing "microsoft", in any case, counts.
    return ansiLowerCase(company).find("microsoft") != std::string::npos;
}

} // namespace

// When the executable path cannot be read, OwnFiles gets "" and protects the program folder only.
ProtectedObjects::ProtectedObjects(Machine& machine, std::string_view programFolder)
    : machine_(machine),
      own_(programFolder, machine.processes().currentExecutablePath().valueOr(std::string())) {
    readFolders();
}

void ProtectedObjects::addFolder(std::string_view path) {
    const std::string key = keyOf(path);
    // Empty keys are dropped, so each source that cannot be read (valueOr gives "") adds nothing.
    if (!key.empty()) folders_.insert(key);
}

void ProtectedObjects::readFolders() {
    SystemInfo& info = machine_.systemInfo();
    Registry& registry = machine_.registry();
    Shell& shell = machine_.shell();

    const std::string windows = info.windowsFolder().valueOr(std::string());
    // The trailing backslash makes the prefix test in isSystemFile match only paths below the
    // folder, not a sibling such as "c:\windows2".
    if (!keyOf(windows).empty()) windows_ = keyOf(windows) + "\\";
    addFolder(windows);
    addFolder(info.systemFolder().valueOr(std::string()));
    addFolder(info.nativeSystemFolder().valueOr(std::string()));
    const std::uint16_t arch = info.nativeArchitecture();
    // On Amd64 and Ia64 both system folder names are added from the Windows folder, so each is
    // protected even if the calls above return only one.
    if (!windows.empty() && (arch == ProcessorArch::Amd64 || arch == ProcessorArch::Ia64)) {
        addFolder(windows + "\\System32");
        addFolder(windows + "\\SysWOW64");
    }

    // Each value of the version key, in every registry view, is checked against the Program Files
    // value names; a matched value is expanded, as it may hold environment references.
    for (const ViewedValue& v :
         readValuesInEveryView(machine_, RootKey::LocalMachine, WindowsVersionKey))
        for (const char* name : ProgramFilesValues)
            if (sameText(v.name, name))
                addFolder(expandEnvironmentText(info, Registry::stringOf(v.value).valueOr("")));
    for (const char* name : ProgramFilesVariables)
        addFolder(info.environmentVariable(name).valueOr(std::string()));
    addFolder(shell.specialFolder(Csidl::ProgramFiles).valueOr(std::string()));
    addFolder(shell.specialFolder(Csidl::CommonProgramFiles).valueOr(std::string()));

    // The profiles folder, each profile, and the user's own through every
    // source that names it.
    const std::string profiles = expandEnvironmentText(
        info, registry.readString(RootKey::LocalMachine, ProfileListKey, "ProfilesDirectory")
                  .valueOr(std::string()));
    addFolder(profiles);
    for (const char* name : SharedProfileValues) {
        const std::string value = expandEnvironmentText(
            info, registry.readString(RootKey::LocalMachine, ProfileListKey, name).valueOr(""));
        if (value.empty()) continue;
        const bool whole = value.find(':') != std::string::npos || value.starts_with("\\\\");
        if (whole)
            addFolder(value);
        else if (!profiles.empty())
            addFolder(includeTrailingBackslash(profiles) + value);
    }
    // Each subkey of the profile list carries one profile's ProfileImagePath; a list that cannot
    // be read yields no subkeys.
    for (const std::string& sid :
         registry.subKeys(RootKey::LocalMachine, ProfileListKey).valueOr({}))
        addFolder(expandEnvironmentText(
            info, registry
                      .readString(RootKey::LocalMachine, std::string(ProfileListKey) + "\\" + sid,
                                  "ProfileImagePath")
                      .valueOr(std::string())));
    for (const char* name : ProfileVariables)
        addFolder(info.environmentVariable(name).valueOr(std::string()));
    const std::string profile = shell.specialFolder(Csidl::Profile).valueOr(std::string());
    addFolder(profile);
    if (!keyOf(profile).empty()) addFolder(extractFilePath(keyOf(profile)));

    // The folder table's folders as the system gives them (a user's
    // replacement is any folder the user chose, not one of Windows).
    MachineFolderLookups lookups(machine_);
    // Every row of the folder table is asked; rows with no folder add nothing.
    for (std::size_t row = 0; row < SpecialFolderCount; ++row)
        addFolder(SystemFolderOfRow(lookups, row));
}

// Order decides the answer: an own file wins over a system folder. Folder keys are tested before
// the file test, which may read version information. "c:\" gives SystemFolder through isDriveRoot.
Protection ProtectedObjects::ofPath(const std::string& path) {
    const std::string key = keyOf(path);
    if (key.empty()) return Protection::None;
    if (own_.contains(path)) return Protection::OwnFile;
    if (isDriveRoot(key) || folders_.count(key) != 0) return Protection::SystemFolder;
    if (isSystemFile(path)) return Protection::SystemFile;
    return Protection::None;
}

Protection ProtectedObjects::ofProcess(std::uint32_t pid) {
    Processes& processes = machine_.processes();
    // This program's own process counts as OwnFile, so kills built on spareProcesses never end it.
    if (pid == processes.currentProcessId()) return Protection::OwnFile;
    // One that cannot be asked is taken as Windows answers elsewhere: not critical.
    if (processes.isCritical(pid).valueOr(false)) return Protection::CriticalProcess;
    return Protection::None;
}

bool ProtectedObjects::runsCriticalProcess(const std::string& path) {
    const std::string key = keyOf(path);
    // The critical images fill at the first question, here or in isSystemFile.
    return !key.empty() && isCriticalImage(key);
}

std::function<bool(std::uint32_t pid)>
ProtectedObjects::spareProcesses(std::function<bool(std::uint32_t pid)> also) {
    // The function holds this, so every call asks ofProcess afresh; also is asked only for
    // processes the guard leaves unprotected.
    return [this, also = std::move(also)](std::uint32_t pid) {
        return ofProcess(pid) != Protection::None || (also && also(pid));
    };
}

// False answers are cached too, so a file's version information is read at most once per run, even
// if the file changes later.
bool ProtectedObjects::isSystemFile(const std::string& path) {
    const std::string key = keyOf(path);
    if (auto known = systemFiles_.find(key); known != systemFiles_.end()) return known->second;
    bool system = isCriticalImage(key);
    // Outside the Windows folder, or when it is unknown, only a critical image counts. Inside it,
    // a Microsoft company name or the system's file protection also makes a system file.
    if (!system && !windows_.empty() && key.starts_with(windows_)) {
        Services& services = machine_.services();
        auto company = services.fileVersionValue(path, "CompanyName");
        system = (company && namesMicrosoft(*company)) || services.systemFileProtected(path);
    }
    systemFiles_[key] = system;
    return system;
}

bool ProtectedObjects::isCriticalImage(const std::string& key) {
    // Read once: a critical process started after the first question is not seen.
    if (!criticalImages_) {
        criticalImages_.emplace();
        Processes& processes = machine_.processes();
        SystemInfo& info = machine_.systemInfo();
        for (const ProcessEntry& p : processes.list().valueOr({})) {
            // A process whose criticality cannot be read counts as not critical, and one without a
            // readable image adds nothing. Each image is kept both as given and as its native
            // system path.
            if (!processes.isCritical(p.pid).valueOr(false)) continue;
            const std::string image = processes.imagePath(p.pid).valueOr(std::string());
            if (image.empty()) continue;
            // The path as Windows gives it and as a 32-bit program reaches it.
            criticalImages_->insert(keyOf(image));
            criticalImages_->insert(keyOf(nativeSystemPath(info, image)));
        }
    }
    return criticalImages_->count(key) != 0;
}

} // namespace vq
