#pragma once
// Which update server the program talks to: VELQORA_UPDATE_SERVER names it
// as host or host:port (port 80 when none is given); without it, or when it
// names no host, the shipped server is used. Start-up reads it once.

#include <string>
#include <string_view>

namespace vq {

class SystemInfo;

inline constexpr const char* UpdateServerVariable = "VELQORA_UPDATE_SERVER";
inline constexpr const char* DefaultUpdateServer = "update.orvandel-solutions.example";

// `text` as host or host:port, blanks around it dropped; empty when it is
// neither (a scheme, a path, a port that is no number from 1 to 65535).
std::string UpdateServerFromText(std::string_view text);
// The environment's server, or the shipped one.
std::string ReadUpdateServer(SystemInfo& system);

} // namespace vq
