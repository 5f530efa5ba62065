/*
 * Verifies downloaded update files and keeps the record of the newest signing times accepted.
 * check fetches a file's signature with the shared downloader and checks it against the trusted
 * keys and the stored time for its kind; accept moves that time forward. The record is two CRLF
 * lines, read fresh on every check and accept, so a time accepted earlier in the same run already
 * counts.
 */
#include "app/update_trust.h"

#include "app/http_download.h"
#include "base/ansi_text.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "shared/app_context.h"

#include <utility>

namespace vq {

namespace {

// The record is two short lines.
constexpr std::size_t MaxTimesFileSize = 256;

std::int64_t timeAfter(std::string_view line, std::string_view label) {
    // Returns -1 when the label or number is missing. The limit of 15 digits keeps stoll within 64
    // bits, and the digit check means it never sees a sign or an inner blank.
    if (!line.starts_with(label)) return -1;
    const std::string digits = trim(line.substr(label.size()));
    if (digits.empty() || digits.size() > 15 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(digits);
}

} // namespace

AcceptedTimes LoadAcceptedTimes(Files& files, const std::string& path) {
    AcceptedTimes times;
    std::string text;
    if (!files.fileExists(path) || !files.readFile(path, text)) return times;
    // Only the first 256 bytes count, and a later line with the same label overrides an earlier
    // one.
    text.resize(std::min(text.size(), MaxTimesFileSize));
    forEachCrLfLine(text, [&](std::size_t, std::string_view line, bool) {
        if (const std::int64_t t = timeAfter(line, "list "); t >= 0) times.list = t;
        if (const std::int64_t t = timeAfter(line, "database "); t >= 0) times.database = t;
        return false;
    });
    return times;
}

Status SaveAcceptedTimes(Files& files, const std::string& path, const AcceptedTimes& times) {
    return files.writeFileAtomic(path, "list " + std::to_string(times.list) + "\r\ndatabase " +
                                           std::to_string(times.database) + "\r\n");
}

std::string RefusedUpdateText(const std::string& servedName, SignatureVerdict verdict) {
    std::string text = "The update was refused: the file ";
    text += servedName;
    text += " is not signed by the publisher: ";
    text += SignatureVerdictText(verdict);
    text += ". Nothing was changed.";
    return text;
}

UpdateTrust::UpdateTrust(AppContext& app, THttpDownload& sigDownload, std::string server)
    : app_(app), sig_(sigDownload), server_(std::move(server)) {}

SignatureCheck UpdateTrust::check(const std::string& path, const std::string& servedName,
                                  SignedKind kind) {
    Files& files = app_.machine.files();
    const std::string sigPath = path + ".sig";
    (void)files.deleteFile(sigPath);
    sig_.URL = "http://" + server_ + "/" + servedName + ".sig";
    sig_.FileName = sigPath;
    sig_.StartFileDownload();
    const AcceptedTimes times = LoadAcceptedTimes(files, app_.programFile(SigningTimesFile));
    // Programs are checked against a floor of 0.
    const std::int64_t notBefore = kind == SignedKind::List       ? times.list
                                   : kind == SignedKind::Database ? times.database
                                                                  : 0;
    // A signature that did not arrive is missing: the file came from the
    // same server a moment ago.
    const SignatureCheck result =
        sig_.Succeeded()
            ? CheckSignedFile(files, path, sigPath, servedName, TrustedUpdateKeys(), notBefore)
            : SignatureCheck{SignatureVerdict::Missing, 0};
    (void)files.deleteFile(sigPath);
    // A refused file is removed here, so callers need not delete it.
    if (result.verdict != SignatureVerdict::Valid) (void)files.deleteFile(path);
    return result;
}

Status UpdateTrust::accept(SignedKind kind, std::int64_t time) {
    Files& files = app_.machine.files();
    const std::string path = app_.programFile(SigningTimesFile);
    AcceptedTimes times = LoadAcceptedTimes(files, path);
    std::int64_t& slot = kind == SignedKind::List ? times.list : times.database;
    // Program times are never written. A time not above the stored one writes nothing: with 500
    // stored, 500 leaves the file alone, while 600 rewrites both lines.
    if (kind == SignedKind::Program || time <= slot) return {};
    slot = time;
    return SaveAcceptedTimes(files, path, times);
}

} // namespace vq
