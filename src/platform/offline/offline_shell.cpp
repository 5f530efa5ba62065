/*
 * Answers special-folder lookups for an offline profile from a fixed table. Each id maps to a
 * value in the user's (HKCU) or the machine's (HKLM) shell-folder keys, or to a folder the
 * SystemInfo gives. folderPath() picks the registry text or the table's fallback and expands its
 * %variables% through info_, and specialFolder() then requires that the folder exist in files_.
 * Shortcuts are parsed from the link file's bytes, and every call that would run something or draw
 * an icon fails with a fixed code.
 */
#include "platform/offline/offline_shell.h"

#include "base/ansi_text.h"
#include "platform/files.h"
#include "platform/offline/offline_environment.h"
#include "platform/registry.h"
#include "platform/shell_link.h"
#include "platform/system_info.h"

namespace vq {

namespace {

// The same paths below HKCU and HKLM (key names compare without case).
const char* const UserShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
// Explorer's expanded copies, for folders the first key leaves out.
const char* const ShellFolders =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Where a folder comes from: a value of the user's or the machine's shell
// folders, or a folder the system info gives.
enum class Source { User, Common, System };

// One row per supported id, matched exactly by csidl. fallback is used only for User and Common
// rows, because System rows never reach the registry.
struct FolderEntry {
    int csidl;
    Source source;
    const char* value;    // the shell folders' value name, or a variable for System
    const char* fallback; // the Vista layout, with variables
};

// Desktop and DesktopDirectory share a value, so both ids give the same path. In System rows,
// value names an environment variable; the System id is the exception, with an empty value, and
// its path comes from systemFolder().
constexpr FolderEntry Folders[] = {
    {Csidl::Desktop, Source::User, "Desktop", "%USERPROFILE%\\Desktop"},
    {Csidl::DesktopDirectory, Source::User, "Desktop", "%USERPROFILE%\\Desktop"},
    {Csidl::Programs, Source::User, "Programs",
     "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs"},
    {Csidl::Personal, Source::User, "Personal", "%USERPROFILE%\\Documents"},
    {Csidl::Favorites, Source::User, "Favorites", "%USERPROFILE%\\Favorites"},
    {Csidl::Startup, Source::User, "Startup",
     "%APPDATA%\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {Csidl::Recent, Source::User, "Recent", "%APPDATA%\\Microsoft\\Windows\\Recent"},
    {Csidl::SendTo, Source::User, "SendTo", "%APPDATA%\\Microsoft\\Windows\\SendTo"},
    {Csidl::StartMenu, Source::User, "Start Menu", "%APPDATA%\\Microsoft\\Windows\\Start Menu"},
    {Csidl::Fonts, Source::User, "Fonts", "%SystemRoot%\\Fonts"},
    {Csidl::Templates, Source::User, "Templates", "%APPDATA%\\Microsoft\\Windows\\Templates"},
    {Csidl::AppData, Source::User, "AppData", "%USERPROFILE%\\AppData\\Roaming"},
    {Csidl::LocalAppData, Source::User, "Local AppData", "%USERPROFILE%\\AppData\\Local"},
    {Csidl::InternetCache, Source::User, "Cache",
     "%USERPROFILE%\\AppData\\Local\\Microsoft\\Windows\\Temporary Internet Files"},
    {Csidl::Cookies, Source::User, "Cookies", "%APPDATA%\\Microsoft\\Windows\\Cookies"},
    {Csidl::History, Source::User, "History",
     "%USERPROFILE%\\AppData\\Local\\Microsoft\\Windows\\History"},
    {Csidl::CommonStartMenu, Source::Common, "Common Start Menu",
     "%ProgramData%\\Microsoft\\Windows\\Start Menu"},
    {Csidl::CommonPrograms, Source::Common, "Common Programs",
     "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs"},
    {Csidl::CommonStartup, Source::Common, "Common Startup",
     "%ProgramData%\\Microsoft\\Windows\\Start Menu\\Programs\\Startup"},
    {Csidl::CommonDesktopDirectory, Source::Common, "Common Desktop", "%PUBLIC%\\Desktop"},
    {Csidl::CommonAppData, Source::Common, "Common AppData", "%ProgramData%"},
    {Csidl::CommonDocuments, Source::Common, "Common Documents", "%PUBLIC%\\Documents"},
    {Csidl::Windows, Source::System, "SystemRoot", ""},
    {Csidl::System, Source::System, "", ""},
    {Csidl::ProgramFiles, Source::System, "ProgramFiles", ""},
    {Csidl::CommonProgramFiles, Source::System, "CommonProgramFiles", ""},
    {Csidl::Profile, Source::System, "USERPROFILE", ""},
};

} // namespace

OfflineShell::OfflineShell(Registry& registry, Files& files, SystemInfo& info)
    : registry_(registry), files_(files), info_(info) {}

std::string OfflineShell::expand(const std::string& text) {
    // Each %name% is looked up in the offline user's environment through info_, and the result is
    // bounded by MaxEnvironmentValue.
    return expandPercentVariables(
        text, [&](const std::string& name) { return info_.environmentVariable(name).optional(); },
        MaxEnvironmentValue);
}

Result<std::string> OfflineShell::folderPath(int csidl) {
    const FolderEntry* entry = nullptr;
    // A linear scan over the table; an id that is not listed gives FileNotFound.
    for (const FolderEntry& f : Folders)
        if (f.csidl == csidl) entry = &f;
    if (!entry) return Failure{WinError::FileNotFound};
    if (entry->source == Source::System) {
        if (csidl == Csidl::System) return info_.systemFolder();
        // The environment's own failure for a variable is returned as it is.
        return info_.environmentVariable(entry->value);
    }
    const RootKey root =
        entry->source == Source::User ? RootKey::CurrentUser : RootKey::LocalMachine;
    std::string stored;
    // User Shell Folders wins over Shell Folders; an empty or unreadable value moves on to the
    // next key.
    for (const char* key : {UserShellFolders, ShellFolders}) {
        auto value = registry_.readString(root, key, entry->value);
        if (value && !value->empty()) {
            stored = *value;
            break;
        }
    }
    // For example, Personal with neither value stored becomes %USERPROFILE%\Documents, which
    // expands to the profile path followed by \Documents.
    if (stored.empty()) stored = entry->fallback;
    return expand(stored);
}

Result<std::string> OfflineShell::specialFolder(int csidl) {
    auto path = folderPath(csidl);
    if (!path) return path.failure();
    // The trailing backslash is dropped, so "C:\Users\x\" and "C:\Users\x" give the same answer. A
    // path that expands to nothing counts as missing.
    const std::string folder = withoutTrailingBackslash(*path);
    if (folder.empty() || !files_.directoryExists(folder)) return Failure{WinError::FileNotFound};
    return folder;
}

Result<ShortcutTarget> OfflineShell::shortcutTarget(const std::string& linkPath) {
    auto info = files_.info(linkPath);
    if (!info) return info.failure();
    if (info->isDirectory()) return Failure{WinError::AccessDenied};
    // The size is checked before reading, so an oversized file is never loaded whole.
    if (info->size > MaxShellLinkSize) return Failure{WinError::BadFormat};
    std::string bytes;
    if (Status read = files_.readFile(linkPath, bytes); !read) return read.failure();
    auto target = ParseShellLink(bytes);
    // A parse failure is passed on unchanged.
    if (!target) return target;
    // Only the path is expanded, so variables such as %SystemRoot% resolve against the offline
    // user's environment.
    target->path = expand(target->path);
    return target;
}

Status OfflineShell::execute(const std::string&, const std::string&, const std::string&,
                             const std::string&, bool) {
    return Failure{WinError::InvalidFunction};
}

Result<IconHandle> OfflineShell::extractIcon(const std::string&, int) {
    return Failure{WinError::InvalidFunction};
}

Status OfflineShell::destroyIcon(IconHandle) {
    // This shell never hands out an icon, so any handle it is given is one that is not alive.
    return Failure{WinError::InvalidIconHandle};
}

Result<IconHandle> OfflineShell::systemIcon(SystemIcon) {
    return Failure{WinError::InvalidFunction};
}

} // namespace vq
