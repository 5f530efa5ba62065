#pragma once
// The plain texts a publisher writes: line ends made CR LF, and the checks
// that keep a malformed database or language text from being shipped.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq::vlqdb {

// CR LF and LF line ends become CR LF; a last line without an end gets one.
// Nothing, with a message in `error`, when a CR stands alone.
std::optional<std::string> NormaliseLineEnds(std::string_view text, std::string& error);

// Why a CR LF text cannot be a database (or an update), or nothing when it
// can: besides the format the program reads, a TAB in a target, name or
// marker folder, and a hash that is not 32 lower-case hexadecimal digits.
std::optional<std::string> CheckDatabaseSource(std::string_view text);
// Why a database text of this many bytes cannot be compressed: the program
// refuses to expand more than that.
std::optional<std::string> CheckCompressedSize(std::size_t textSize);
// A warning when an update's first line after the header is not a section
// marker: its lines would take the base folder of the database's last one.
std::optional<std::string> UpdateStartWarning(std::string_view text);
// Why a CR LF text cannot be a language text, or nothing when it can.
std::optional<std::string> CheckLanguageSource(std::string_view text);

// No control bytes but TAB, CR and LF: a source text rather than ciphered data.
bool LooksLikeText(std::string_view data);

} // namespace vq::vlqdb
