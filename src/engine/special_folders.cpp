/*
 * Resolves the database's folder macros to real paths. Each table row names a source,
 * SystemFolderOfRow asks the lookups for that source, and ResolveSpecialFolder lets a non-empty
 * user override win over it. MachineFolderLookups answers from the machine's shell, system
 * information and registry, turning any failure into an empty string. FolderOverrides keeps one
 * path per row and moves its revision on each change, so a cached resolution can be recognised as
 * stale.
 */
#include "engine/special_folders.h"

#include "platform/machine.h"

#include <utility>

namespace vq {

namespace {

const std::string CurrentVersionKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string ShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Keeps only the text before the first NUL, so a value carrying a terminator or padding behaves as
// plain text; with no NUL the string is unchanged.
std::string cutAtNul(std::string text) {
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos) text.resize(nul);
    return text;
}

} // namespace

// --- lookups on a machine ----------------------------------------------------------
// A source that fails gives an empty folder, as a missing one does.

std::string MachineFolderLookups::shellFolder(int csidl) {
    return cutAtNul(machine_.shell().specialFolder(csidl).valueOr(""));
}

std::string MachineFolderLookups::tempFolder() {
    return cutAtNul(machine_.systemInfo().tempFolder().valueOr(""));
}

std::string MachineFolderLookups::windowsFolder() {
    return cutAtNul(machine_.systemInfo().windowsFolder().valueOr(""));
}

std::string MachineFolderLookups::systemFolder() {
    return cutAtNul(machine_.systemInfo().systemFolder().valueOr(""));
}

std::string MachineFolderLookups::userName() {
    return cutAtNul(machine_.systemInfo().userName().valueOr(""));
}

std::string MachineFolderLookups::registryString(RootKey root, const std::string& key,
                                                 const std::string& name) {
    // Unlike the other lookups, no NUL cut is applied here; a missing or unreadable value gives
    // "".
    return machine_.registry().readString(root, key, name).valueOr("");
}

// --- the table ---------------------------------------------------------------------

const std::array<SpecialFolder, SpecialFolderCount> SpecialFolderTable = {{
    {"%%WinTemp%%", FolderSource::TempFolder},
    {"%%CommonFilesFolder%%", FolderSource::CommonFilesDir},
    {"%%DesktopFolder%%", FolderSource::ShellFolder, Csidl::Desktop},
    {"%%PersonalFolder%%", FolderSource::ShellFolder, Csidl::Personal},
    {"%%FavoritesFolder%%", FolderSource::ShellFolder, Csidl::Favorites},
    {"%%StartupFolder%%", FolderSource::ShellFolder, Csidl::Startup},
    {"%%StartmenuFolder%%", FolderSource::ShellFolder, Csidl::StartMenu},
    {"%%CommonStartmenuFolder%%", FolderSource::ShellFolder, Csidl::CommonStartMenu},
    {"%%CommonProgramsFolder%%", FolderSource::ShellFolder, Csidl::CommonPrograms},
    {"%%CommonStartupFolder%%", FolderSource::ShellFolder, Csidl::CommonStartup},
    {"%%CommonDesktopdirectoryFolder%%", FolderSource::ShellFolder, Csidl::CommonDesktopDirectory},
    {"%%CommonAppdataFolder%%", FolderSource::ShellFolder, Csidl::CommonAppData},
    {"%%AppdataFolder%%", FolderSource::ShellFolder, Csidl::AppData},
    {"%%TemplatesFolder%%", FolderSource::ShellFolder, Csidl::Templates},
    {"%%InternetCacheFolder%%", FolderSource::ShellFolder, Csidl::InternetCache},
    {"%%CookiesFolder%%", FolderSource::ShellFolder, Csidl::Cookies},
    {"%%HistoryFolder%%", FolderSource::ShellFolder, Csidl::History},
    {"%%ProfileFolder%%", FolderSource::ShellFolder, Csidl::Profile},
    {"%%MyDocuments%%", FolderSource::ShellFolder, Csidl::Personal},
    {"%%root%%", FolderSource::WindowsDrive},
    {"%%LocalAppdataFolder%%", FolderSource::LocalAppData},
}};

// --- overrides ---------------------------------------------------------------------

const std::string& FolderOverrides::operator[](std::size_t row) const {
    // A function-local empty string gives out-of-range rows a reference that stays valid after the
    // call.
    static const std::string none;
    return row < paths_.size() ? paths_[row] : none;
}

bool FolderOverrides::set(std::size_t row, std::string path) {
    if (row >= paths_.size()) return false;
    paths_[row] = std::move(path);
    // The revision moves even when the new path equals the old one.
    ++revision_;
    return true;
}

void FolderOverrides::clear() {
    for (std::string& path : paths_)
        path.clear();
    // Clearing always counts as a change, even when every row was already empty.
    ++revision_;
}

// --- resolving ---------------------------------------------------------------------

std::string DriveOfFolder(std::string_view folder) {
    // A second character of ':' means a drive letter: "C:\WINDOWS" gives "C:", and a bare "C:"
    // gives itself.
    if (folder.size() >= 2 && folder[1] == ':') return std::string(folder.substr(0, 2));
    if (folder.size() > 2 && folder[0] == '\\' && folder[1] == '\\') {
        // "\\server\share": the second backslash after the leading pair ends it.
        const std::size_t server = folder.find('\\', 2);
        // Just "\\server", with no separator before a share, yields no drive.
        if (server == std::string_view::npos) return {};
        const std::size_t share = folder.find('\\', server + 1);
        // With no backslash after the share, npos makes substr take the rest: "\\srv\sh" gives
        // "\\srv\sh", while "\\srv\sh\Windows" also gives "\\srv\sh".
        return std::string(folder.substr(0, share));
    }
    return {};
}

std::string SystemFolderOfRow(FolderLookups& lookups, std::size_t row) {
    // Rows past the table give "", as a missing folder does.
    if (row >= SpecialFolderTable.size()) return {};
    const SpecialFolder& folder = SpecialFolderTable[row];
    switch (folder.source) {
    case FolderSource::TempFolder: {
        std::string temp = lookups.tempFolder();
        // Only one trailing backslash is removed: "C:\Temp\" becomes "C:\Temp".
        if (!temp.empty() && temp.back() == '\\') temp.pop_back();
        return temp;
    }
    case FolderSource::ShellFolder:
        return lookups.shellFolder(folder.csidl);
    case FolderSource::WindowsDrive:
        // The drive of the Windows folder, "C:" for "C:\WINDOWS", or "" when that lookup fails.
        return DriveOfFolder(lookups.windowsFolder());
    case FolderSource::CommonFilesDir:
        return lookups.registryString(RootKey::LocalMachine, CurrentVersionKey, "CommonFilesDir");
    case FolderSource::LocalAppData:
        return lookups.registryString(RootKey::CurrentUser, ShellFoldersKey, "Local AppData");
    }
    // Gives "" for any source value not named by the cases above.
    return {};
}

std::string ResolveSpecialFolder(FolderLookups& lookups, const FolderOverrides& overrides,
                                 std::size_t row) {
    const std::string& chosen = overrides[row];
    // An override is returned as entered, without the trailing-backslash trim the temp row gets.
    if (!chosen.empty()) return chosen;
    return SystemFolderOfRow(lookups, row);
}

std::string ProgramFilesFolder(FolderLookups& lookups) {
    // Read raw, so a value holding environment variables comes back unexpanded.
    return lookups.registryString(RootKey::LocalMachine, CurrentVersionKey, "ProgramFilesDir");
}

} // namespace vq
