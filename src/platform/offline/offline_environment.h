#pragma once
// The environment a process of the profile's user would get on the offline
// installation: the machine's variables, then the user's (the user's win,
// PATH is joined), then those Windows computes for every process (system
// drive and folder, profile folders, program folders, computer name).
// Expandable values have their "%NAME%" references expanded against the
// block (references of references too, a few levels deep), as Windows does
// when it builds it; plain texts stay as stored.

#include "base/percent_variables.h"
#include "platform/offline/offline_profile.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

class Registry;

// `path` without its trailing backslash, a drive root ("C:\\") kept whole.
std::string withoutTrailingBackslash(const std::string& path);

class OfflineEnvironment {
  public:
    // Reads the variables once; later registry changes do not show, as a
    // process's environment is fixed when it starts.
    static OfflineEnvironment read(Registry& registry, const OfflineProfile& profile);

    // The variable's value; names compare without case.
    std::optional<std::string> find(const std::string& name) const;
    // `text` with the variables put in.
    std::string expand(std::string_view text) const;

  private:
    struct Variable {
        std::string value; // as stored, and expanded once resolved
        bool expandable = false;
        bool resolving = false;
        bool resolved = false;
    };
    void set(const std::string& name, std::string value, bool expandable);
    // Expands a variable's value once; a reference back to a variable
    // being expanded, or deeper than a few levels, stays as it is.
    std::optional<std::string> resolve(const std::string& upperName, int depth);

    std::map<std::string, Variable> values_; // by upper-case name
};

} // namespace vq
