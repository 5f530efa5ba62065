#include "engine/command_path.h"

#include "base/ansi_text.h"
#include "engine/presence_test.h"

#include <cstddef>
#include <string_view>

namespace vq {

namespace {

// Folder values that themselves hold macros would make the text grow on
// every pass; real folders settle after the first pass or two.
constexpr int MaxUnsettledPasses = 16;
constexpr std::size_t MaxGrowth = 65536;

// Lower-cased again before each macro, as each replacement may bring in a
// folder written in capitals.
std::string expandCommandMacros(const std::string& text, const std::string& systemFolder,
                                const std::string& windowsFolder) {
    std::string t = ansiLowerCase(text);
    t = replaceAll(t, "%systemroot%", systemFolder);
    t = replaceAll(ansiLowerCase(t), "%systemdir%", systemFolder);
    t = replaceAll(ansiLowerCase(t), "%windir%", windowsFolder);
    t = replaceAll(ansiLowerCase(t), "%winroot%", windowsFolder);
    return replaceAll(t, "\"", "");
}

// A text the macro step leaves alone, and so does it every part of it.
bool settled(const std::string& text) {
    for (char c : text)
        if (c == '"' || ansiLower(c) != c) return false;
    for (std::string_view macro : {"%systemroot%", "%systemdir%", "%windir%", "%winroot%"})
        if (text.find(macro) != std::string::npos) return false;
    return true;
}

// Windows ignores blanks and dots at the end of a file name, so "app.exe "
// is found as soon as the argument after it is dropped; the path is given
// without them, as the file is named (a kill by name, an alert, a listing).
std::string withoutIgnoredEnd(std::string path) {
    std::size_t end = path.size();
    while (end > 0 && (path[end - 1] == ' ' || path[end - 1] == '.'))
        --end;
    if (end == path.size() || end == 0 || path[end - 1] == '\\' || path[end - 1] == ':')
        return path;
    path.erase(end);
    return path;
}

} // namespace

// The rule calls itself on the text minus its last character; that call is
// its last action, so a loop gives the same answers without a stack as deep
// as the text is long.
std::string ResolveCommandPath(PresenceTest& presence, const std::string& systemFolder,
                               const std::string& windowsFolder, const std::string& text) {
    const std::size_t maxLength = text.size() + MaxGrowth;
    std::string t = text;
    bool isSettled = false;
    int unsettledPasses = 0;
    for (;;) {
        if (!isSettled) {
            t = expandCommandMacros(t, systemFolder, windowsFolder);
            isSettled = settled(t);
            if (!isSettled && (++unsettledPasses > MaxUnsettledPasses || t.size() > maxLength))
                return {};
        }
        std::string inFolder = systemFolder + "\\" + t;
        if (presence.present(inFolder)) t = std::move(inFolder);
        inFolder = windowsFolder + "\\" + t;
        if (presence.present(inFolder)) t = std::move(inFolder);
        if (presence.present(t)) return withoutIgnoredEnd(std::move(t));

        const std::size_t drive = t.find(":\\");
        if (drive == std::string::npos) return {};
        // From the drive letter on; a ":\" at the start has none.
        std::string tail = t.substr(drive == 0 ? 0 : drive - 1);
        if (presence.present(tail)) return withoutIgnoredEnd(std::move(tail));
        tail.pop_back(); // holds ":\", so never empty here
        t = std::move(tail);
    }
}

CommandPathResolver::CommandPathResolver(PresenceTest& presence, std::string systemFolder,
                                         std::string windowsFolder)
    : presence_(presence), systemFolder_(std::move(systemFolder)),
      windowsFolder_(std::move(windowsFolder)) {}

const std::string& CommandPathResolver::resolve(const std::string& text) {
    const auto found = answers_.find(text);
    if (found != answers_.end()) return found->second;
    std::string path = ResolveCommandPath(presence_, systemFolder_, windowsFolder_, text);
    return answers_.emplace(text, std::move(path)).first->second;
}

} // namespace vq
