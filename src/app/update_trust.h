#pragma once
// What the program trusts of an update: a downloaded file is used only when
// its signature ("FILE.sig" beside it on the server) is the publisher's,
// names the file as served, and is no older than the newest one accepted
// before (kept in the program folder, so an old list or database cannot be
// replayed).

#include "engine/update_signature.h"
#include "platform/result.h"

#include <cstdint>
#include <string>

namespace vq {

class AppContext;
class Files;
class THttpDownload;

// The program folder's record of the newest signing times accepted.
inline constexpr const char* SigningTimesFile = "Signed.dat";
// The download deadline for a signature: it is a few lines.
inline constexpr std::uint32_t SignatureDeadlineMs = 30 * 1000;

// What a download is checked against, and what an accepted one moves on.
enum class SignedKind { List, Database, Program };

struct AcceptedTimes {
    std::int64_t list = 0;
    std::int64_t database = 0;
};

// Missing or unreadable: nothing accepted yet (zeros). Lines "list N" and
// "database N"; others are passed over.
AcceptedTimes LoadAcceptedTimes(Files& files, const std::string& path);
// Written whole or not at all.
Status SaveAcceptedTimes(Files& files, const std::string& path, const AcceptedTimes& times);

// The box text when a downloaded file is refused.
std::string RefusedUpdateText(const std::string& servedName, SignatureVerdict verdict);

// Fetches and checks the signatures of one update run's files.
class UpdateTrust {
  public:
    // `sigDownload` fetches the signature files (waiting for each).
    UpdateTrust(AppContext& app, THttpDownload& sigDownload, std::string server);

    // Fetches "/<servedName>.sig" beside `path` and checks the file; the
    // signature file is deleted again. A refused file is deleted too.
    SignatureCheck check(const std::string& path, const std::string& servedName, SignedKind kind);
    // Moves the accepted time of `kind` on to `time` (never back) and keeps it.
    Status accept(SignedKind kind, std::int64_t time);

  private:
    AppContext& app_;
    THttpDownload& sig_;
    std::string server_;
};

} // namespace vq
