#pragma once
// The signature file that travels beside each file the update server serves
// (FILE.sig), and the check the program makes before it reads a downloaded
// file. Format: docs/update-signatures.md.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class Files;

// A signature file is at most this long.
inline constexpr std::size_t MaxSignatureFileSize = 1024;
// CheckSignedFile reads no larger file.
inline constexpr std::uint64_t MaxSignedFileSize = std::uint64_t{64} * 1024 * 1024;
// The largest length and time a signature file may state.
inline constexpr std::uint64_t MaxSignatureNumber = std::uint64_t{1} << 40;
inline constexpr std::size_t MaxServedNameLength = 200;

struct UpdateSignature {
    std::string name; // the path the file is served under, e.g. "updr2/upd/14.htm"
    std::uint64_t length = 0;
    std::string sha256;     // 32 raw bytes
    std::int64_t time = 0;  // UTC seconds
    std::string keyId;      // 8 raw bytes
    std::string signature;  // 64 raw bytes
    std::string signedText; // the six lines before "signature ", each with its LF
};

// 1..200 printable ASCII characters, no space or backslash, not starting
// with "/".
bool ValidServedName(std::string_view name);

// The id a signature names its key by: the first 8 bytes of the SHA-256 of
// the 32-byte public key.
std::string UpdateKeyId(std::string_view publicKey);

// Nothing unless `text` is a signature file exactly as the format says.
std::optional<UpdateSignature> ParseUpdateSignature(std::string_view text);

// The text of the signature file for `fileBytes` served as `servedName`,
// signed at `time` with the key of `seed32`; nothing for a name or time the
// format cannot hold, or a seed that is no key.
std::optional<std::string> SignUpdateFile(std::string_view fileBytes, std::string_view servedName,
                                          std::int64_t time, std::string_view seed32);

struct TrustedKey {
    std::string name;      // the stem of its file in data/keys/
    std::string publicKey; // 32 raw bytes
};

// The keys compiled in from data/keys/*.pub (a source the build generates).
const std::vector<TrustedKey>& TrustedUpdateKeys();

enum class SignatureVerdict {
    Valid,
    Missing,      // no signature, or an empty one
    Malformed,    // not a signature file
    UnknownKey,   // signed by no key in the list
    BadSignature, // the key's signature does not match the text
    WrongName,    // a genuine signature of a file served under another name
    WrongLength,  // the file's length is not the signed one
    WrongDigest,  // the file's bytes are not the signed ones
    Older,        // genuine, but older than one already accepted
    Unreadable,   // the file cannot be read, or is larger than MaxSignedFileSize
};

struct SignatureCheck {
    SignatureVerdict verdict = SignatureVerdict::Missing;
    // The signed time, once the signature is known genuine (WrongName and
    // every verdict after it); else 0.
    std::int64_t time = 0;
};

// Checks `sigText` against the file: an empty text is Missing; a genuine
// signature whose time is before `notBefore` is Older. The signature's own
// faults come before the file's.
SignatureCheck CheckUpdateSignature(std::string_view sigText, std::string_view fileBytes,
                                    std::string_view servedName,
                                    const std::vector<TrustedKey>& keys, std::int64_t notBefore);

// The same for a file and its signature on disk: a missing or unreadable
// signature file is Missing; at most MaxSignatureFileSize bytes of it and
// MaxSignedFileSize of the file are read.
SignatureCheck CheckSignedFile(Files& files, const std::string& path, const std::string& sigPath,
                               std::string_view servedName, const std::vector<TrustedKey>& keys,
                               std::int64_t notBefore);

// A short English reason for users and logs, e.g. "the signature is missing".
std::string SignatureVerdictText(SignatureVerdict verdict);

} // namespace vq
