#pragma once
// The plain texts a publisher writes: line ends made CR LF, and the checks
// that keep a malformed database or language text from being shipped.

#include <optional>
#include <string>
#include <string_view>

namespace vq::vlqdb {

// CR LF and LF line ends become CR LF; a last line without an end gets one.
// Nothing, with a message in `error`, when a CR stands alone.
std::optional<std::string> NormaliseLineEnds(std::string_view text, std::string& error);

// Why a CR LF text cannot be a database (or an update), or nothing when it can.
std::optional<std::string> CheckDatabaseSource(std::string_view text);
// Why a CR LF text cannot be a language text, or nothing when it can.
std::optional<std::string> CheckLanguageSource(std::string_view text);

} // namespace vq::vlqdb
