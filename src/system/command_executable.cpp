/*
 * Cuts a start-up command down to its program file, trying in order a closing quote, a rundll32
 * call and a ".exe" followed by a blank.
 */
#include "system/command_executable.h"

#include "base/ansi_text.h"

namespace vq {

std::string ExtractCommandExecutable(std::string_view command) {
    if (!command.empty() && command.front() == '"') command.remove_prefix(1);
    std::string text = trim(asciiLowerCase(command));
    if (const std::size_t quote = text.find('"'); quote != std::string::npos)
        return text.substr(0, quote);
    constexpr std::string_view Rundll = "rundll32.exe";
    if (text.starts_with(Rundll)) {
        // The name and the one separator after it.
        const std::size_t skip = Rundll.size() + 1;
        // Example: "rundll32.exe shell32.dll,Control_RunDLL" is lower-cased, loses its first 13
        // characters and is cut after ".dll", giving "shell32.dll".
        text = skip < text.size() ? text.substr(skip) : std::string();
        if (const std::size_t dll = text.find(".dll"); dll != std::string::npos)
            text.resize(dll + 4);
        return text;
    }
    if (const std::size_t exe = text.find(".exe "); exe != std::string::npos) text.resize(exe + 4);
    return text;
}

} // namespace vq
