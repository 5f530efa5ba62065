#pragma once
// Environment variables put into a text as the system does for an
// expandable registry value ("%SystemRoot%\system32\x.dll").

#include <string>

namespace vq {

class SystemInfo;

// `text` with each "%NAME%" replaced by the process's variable; an unknown
// variable, and a lone "%", stay as they are.
std::string expandEnvironmentText(SystemInfo& info, const std::string& text);

} // namespace vq
