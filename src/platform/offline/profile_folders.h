#pragma once
// The user profiles of an offline installation, found as folders: every
// folder under "C:\Users" (or "C:\Documents and Settings" on older systems)
// that holds an NTUSER.DAT, but the template and shared ones.

#include "platform/files.h"
#include "platform/registry.h"

#include <string>
#include <vector>

namespace vq {

struct ProfileFolder {
    std::string name;   // the folder's name, which is the user's name
    std::string folder; // "C:\Users\bob"
    std::string hive;   // "C:\Users\bob\NTUSER.DAT", as the folder spells it
};

// In name order; an installation without such folders has none. Links are
// no profiles (the offline files never follow them).
Result<std::vector<ProfileFolder>> ListProfileFolders(Files& files);

// The profile named `name` (without case); FileNotFound when there is none.
Result<ProfileFolder> FindProfileFolder(Files& files, const std::string& name);

// Spells each profile's folder as the installation's profile list does
// (HKLM\SOFTWARE\Microsoft\Windows NT\CurrentVersion\ProfileList, its
// ProfileImagePath), as Windows gives it to programs: "C:\users\bob" where
// the tree says "Users". Profiles the list does not name stay as found.
void SpellAsProfileList(std::vector<ProfileFolder>& profiles, Registry& registry);

} // namespace vq
