#pragma once
// One row of the main window's Startup files page: a string value of a key
// the registry locations file lists. The scan's snapshot reads them too.

#include "platform/registry.h"

#include <string>

namespace vq {

struct StartupF {
    RootKey rootKey = RootKey::CurrentUser;
    std::string keyPath;
    std::string valueName;
    std::string valueData;
    bool operator==(const StartupF&) const = default;
};

} // namespace vq
