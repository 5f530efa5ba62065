#pragma once
// The "<>" wildcard of database targets: the files of one folder whose names
// match, as a path list (every path followed by ";").

#include <functional>
#include <string>

namespace vq {

class Files;
class Clock;

// Replaces the first "<>" of `pattern` by "*" and lists the matching files
// (folders passed over) with the pattern's folder in front. Files whose time
// stamp has no DOS form (before 1980, after 2107) are passed over. `pump`
// runs before each entry after the first.
std::string FindWildcardFiles(Files& files, Clock& clock, const std::string& pattern,
                              const std::function<void()>& pump = {});

} // namespace vq
