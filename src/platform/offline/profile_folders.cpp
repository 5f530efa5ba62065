/*
 * Finds an offline installation's user profiles by listing the folders under both profile roots
 * and keeping each real directory (not a reparse point, not a template or shared profile) that
 * holds an NTUSER.DAT, then sorting them by name without case. FindProfileFolder searches that
 * list by name. SpellAsProfileList works on a list already built: it rewrites each folder and hive
 * path to the spelling the registry's ProfileList stores, keeping the hive's own tail.
 */
#include "platform/offline/profile_folders.h"

#include "base/ansi_text.h"

#include <algorithm>
#include <array>

namespace vq {

namespace {

// Where Vista and later keep profiles, and where earlier systems did.
constexpr std::array<const char*, 2> kProfileRoots = {"C:\\Users", "C:\\Documents and Settings"};

// Template and shared profiles, which no one logs on to.
bool sharedProfile(const std::string& name) {
    for (const char* shared : {"Default", "Default User", "Public", "All Users"})
        if (sameText(name, shared)) return true;
    return false;
}

} // namespace

Result<std::vector<ProfileFolder>> ListProfileFolders(Files& files) {
    std::vector<ProfileFolder> found;
    for (const char* root : kProfileRoots) {
        auto entries = files.listFiles(std::string(root) + "\\*");
        if (!entries) {
            const auto code = entries.error();
            // A root that does not exist, such as "C:\Users" on an older system, is skipped; any
            // other listing failure fails the whole list.
            if (code == WinError::PathNotFound || code == WinError::FileNotFound) continue;
            return entries.failure();
        }
        for (const FoundFile& e : *entries) {
            if (!e.isDirectory() || (e.attributes & FileAttr::ReparsePoint)) continue;
            if (sharedProfile(e.name)) continue;
            const std::string folder = std::string(root) + "\\" + e.name;
            auto hives = files.listFiles(folder + "\\NTUSER.DAT", 1);
            // A failed lookup, no match, or an NTUSER.DAT that is a directory means the folder is
            // no profile.
            if (!hives || hives->empty() || (*hives)[0].isDirectory()) continue;
            // The hive's name comes from the listing, so it keeps the case the folder stores it
            // in.
            found.push_back({e.name, folder, folder + "\\" + (*hives)[0].name});
        }
    }
    std::sort(found.begin(), found.end(), [](const ProfileFolder& a, const ProfileFolder& b) {
        return compareText(a.name, b.name) < 0;
    });
    return found;
}

Result<ProfileFolder> FindProfileFolder(Files& files, const std::string& name) {
    auto all = ListProfileFolders(files);
    if (!all) return all.failure();
    for (const ProfileFolder& p : *all)
        if (sameText(p.name, name)) return p;
    // No profile matched, even when the list itself was empty.
    return Failure{WinError::FileNotFound};
}

void SpellAsProfileList(std::vector<ProfileFolder>& profiles, Registry& registry) {
    const std::string list = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    auto sids = registry.subKeys(RootKey::LocalMachine, list);
    // Without a readable profile list every profile keeps the spelling found on disk.
    if (!sids) return;
    constexpr std::size_t MaxProfiles = 10000;
    for (std::size_t i = 0; i < sids->size() && i < MaxProfiles; ++i) {
        auto stored = registry.readString(RootKey::LocalMachine, list + "\\" + (*sids)[i],
                                          "ProfileImagePath");
        if (!stored) continue;
        // The system drive is the drive the installation is mounted as.
        const std::string path = replaceAllText(*stored, "%SystemDrive%", "C:");
        for (ProfileFolder& p : profiles) {
            if (!sameText(p.folder, path) || p.folder == path) continue;
            // The hive was built as the folder plus "\" plus its name, so cutting the folder's
            // length off leaves that tail.
            p.hive = path + p.hive.substr(p.folder.size());
            p.folder = path;
        }
    }
}

} // namespace vq
