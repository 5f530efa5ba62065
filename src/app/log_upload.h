#pragma once
// The log upload: the snapshot of the last quick scan with the summary lines
// of the infected files, saved as "SendLog.txt" in the program's folder and
// posted as a multipart form to "/uploads.php" on the update server.

#include <string>

namespace vq {

class AppContext;
class Clock;
class SystemInfo;
class THttpRequest;

inline constexpr const char* SendLogFileName = "SendLog.txt";

// "uploads/" + the Windows user's name (empty when it cannot be read) + a
// number from 0 to 9999 drawn from a generator seeded by the clock + ".txt".
std::string UploadName(SystemInfo& system, Clock& clock);

// Adds the summary lines to the snapshot, writes "SendLog.txt" and posts it
// through `request`; "" when the server took it (whatever its page says),
// else what went wrong. LogUploadWanted is left to the caller.
std::string UploadLog(AppContext& app, THttpRequest& request);

} // namespace vq
