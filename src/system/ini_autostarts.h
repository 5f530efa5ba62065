#pragma once
// The "load", "run" and "device" lines of System.ini and Win.ini in the
// Windows folder, and switching one off by commenting it out with ";" (and
// back on).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class Files;
class SystemInfo;

inline constexpr const char* NoAdditionalDriverText = "No additional driver found!";

// A line as the list shows it: trimmed, A..Z in lower case; active unless
// it starts with ";".
struct IniAutostart {
    std::string line;
    bool active = false;
    bool operator==(const IniAutostart&) const = default;
};

// Lines starting with "load", "run" or "device" (active) or with ";load",
// ";run" or ";device" (commented out), in every section, in file order.
std::vector<IniAutostart> iniAutostarts(std::string_view text);

// The text with every line whose trimmed, lower-cased form equals `oldLine`
// replaced by `newLine`; every other byte, line ends included, as it was.
std::string rewriteIniLine(std::string_view text, const std::string& oldLine,
                           const std::string& newLine);

enum class IniResult {
    Done,
    NoWindowsFolder, // the caller shows "Error get Windows Dir!"
    Unreadable,      // there, but it cannot be opened or read
    WriteFailed,     // the file is as it was
};

// Reads Windows folder + "\" + `fileName`; a file that is not there has no
// lines. `error`, when given, gets the Windows error code of an unreadable
// file (0 otherwise).
IniResult readIniAutostarts(Files& files, SystemInfo& system, const std::string& fileName,
                            std::vector<IniAutostart>& lines, std::uint32_t* error = nullptr);
// Rewrites the file through a temporary file and one replace (crash-safe).
IniResult ChangeLine(Files& files, SystemInfo& system, const std::string& fileName,
                     const std::string& oldLine, const std::string& newLine);

} // namespace vq
