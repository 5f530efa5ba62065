#pragma once
// The user profile of the offline installation that a scan looks at: its
// registry hive is HKEY_CURRENT_USER, its folder the user's profile folder.

#include <string>

namespace vq {

struct OfflineProfile {
    std::string name;   // the user name, e.g. "bob"
    std::string folder; // a Windows path, e.g. "C:\Users\bob"
};

} // namespace vq
