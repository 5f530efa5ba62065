#pragma once
// The program file of a start-up command, as the startup list shows it (its
// hidden column, used for the icon and the property sheet).

#include <string>
#include <string_view>

namespace vq {

// Lower-case (A..Z only) and trimmed: a quoted path without its quotes and
// what follows; for "rundll32.exe" the library up to its ".dll"; else the
// text up to a ".exe" followed by a blank. Anything else stays whole,
// arguments included.
std::string ExtractCommandExecutable(std::string_view command);

} // namespace vq
