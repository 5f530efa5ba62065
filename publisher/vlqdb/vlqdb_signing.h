#pragma once
// What vlqdb needs to sign update files: the key files it writes and reads,
// the name a file is served under, and the files the update server serves.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::vlqdb {

inline constexpr std::string_view PublicKeyKeyword = "vq-ed25519-public";
inline constexpr std::string_view PrivateKeyKeyword = "vq-ed25519-private";

// Key files: lines ending in LF (a CR before it is dropped), empty lines,
// comment lines starting with "#", and exactly one line of `keyword`, a
// space and the key as 64 lower-case hexadecimal digits. The build reads
// data/keys/*.pub by the same rule (cmake/update_keys.cmake).
// The key's 32 bytes, or nothing with the reason in `error`.
std::optional<std::string> ParseKeyFile(std::string_view text, std::string_view keyword,
                                        std::string& error);
std::string PublicKeyFileText(std::string_view publicKey);
std::string PrivateKeyFileText(std::string_view seed);

// The name a file is served under by default: its path from the last
// "updr2" folder on ("/srv/site/updr2/upd/14.htm" -> "updr2/upd/14.htm"),
// else its file name. Backslashes count as "/".
std::string DefaultServedName(std::string_view path);

// The files below the server root `root` that the update protocol fetches,
// as served names: updr2/list.htm, updr2/upd/*.htm (by number), updr2/files2.htm
// and updr2/vlqxt.htm, those present only.
std::vector<std::string> ServedUpdateFiles(const std::string& root);

} // namespace vq::vlqdb
