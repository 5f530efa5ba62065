#pragma once
// Database targets whose file name carries a name pattern, expanded into the
// files they stand for:
//   "<>"      a fixed part: snapshot files whose name holds it, in the target's folder;
//   "&"       a fixed start, then a character set and required pieces
//             ("ab&0123456789!.exe!"): files of the target's folder, or with no fixed
//             start, snapshot files, taken into the target's folder;
//   "?"       pieces in order ("svc?host?"): snapshot files in the target's folder;
//   "randomA" snapshot files whose name has an "a" added before the extension, when
//             the name without it is there too (that genuine file is never listed).

#include <functional>
#include <string>
#include <vector>

namespace vq {

class Clock;
class CommandPathResolver;
class Files;
class PresenceTest;

// A ";"-terminated list of paths (duplicates possible); "" when the
// candidate's file name has no pattern. `snapshot` holds the SystemSnapshot
// lines; `pump` runs for each file of a folder listing.
std::string MatchPatternTarget(const std::string& candidate,
                               const std::vector<std::string>& snapshot,
                               CommandPathResolver& resolver, PresenceTest& presence, Files& files,
                               Clock& clock, const std::function<void()>& pump);

// Whether `remainder` (a lower-cased file name without its fixed start) fits
// `rest`, the part of an "&" pattern after the "&".
bool MatchesCharacterSet(const std::string& remainder, const std::string& rest);

} // namespace vq
