#include "engine/name_heuristics.h"

#include "base/ansi_text.h"

#include <array>
#include <cstddef>

namespace vq {

namespace {

// Names holding one of these are installers, known tools or known vendors.
constexpr std::array<std::string_view, 26> HarmlessNameWords = {"iun",
                                                                "unin",
                                                                "713xvlq.exe",
                                                                "ssscheduler.exe",
                                                                "fsssvc.exe",
                                                                "boottime.exe",
                                                                "facebook",
                                                                "traymin",
                                                                "access",
                                                                "speed",
                                                                "boot",
                                                                "google",
                                                                "yahoo",
                                                                "dll",
                                                                "b2cnotiagent.exe",
                                                                "torrent",
                                                                "buffalo",
                                                                "tools",
                                                                "kill",
                                                                "free",
                                                                "tooth",
                                                                "scanner",
                                                                "apple",
                                                                " ",
                                                                "_",
                                                                "-"};

// Profile paths holding one of these are left alone. The list is read item by
// item, so its unterminated last word is never one of them.
constexpr std::string_view ProfileHarmlessWords = "facebook;google;torrent;desktop.ini";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool contains(std::string_view hay, std::string_view needle) {
    return !needle.empty() && hay.find(needle) != std::string_view::npos;
}

// Removes the first `word` from `line`; false when it is not there.
bool removeFirst(std::string& line, std::string_view word) {
    const std::size_t at = line.find(word);
    if (at == std::string::npos) return false;
    line.erase(at, word.size());
    return true;
}

} // namespace

int LetterIndex(char c) {
    const std::size_t at = EngineAlphabet.find(c);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

// Counted per character rather than by searching the name at each place:
// the first "cc" of a character always starts where that character stands,
// so each character that occurs doubled counts once.
bool HasRepeatedLetters(const std::string& name) {
    const std::string lower = ansiLowerCase(name);
    std::array<bool, 256> doubled{};
    int doubles = 0;
    for (std::size_t i = 0; i + 1 < lower.size(); ++i) {
        if (lower[i] != lower[i + 1]) continue;
        if (i + 2 < lower.size() && lower[i + 2] == lower[i]) return true;
        bool& seen = doubled[static_cast<unsigned char>(lower[i])];
        if (!seen) {
            seen = true;
            ++doubles;
        }
    }
    return doubles >= 2;
}

bool IsRandomName(const std::string& path, const std::string& programFilesFolder) {
    const std::string lowerPath = ansiLowerCase(path);
    if (contains(lowerPath, ansiLowerCase(programFilesFolder))) return false;
    std::string pf = programFilesFolder;
    removeFirst(pf, " (x86)");
    if (contains(lowerPath, ansiLowerCase(pf))) return false;

    std::string name = ansiLowerCase(extractFileName(path));
    for (std::string_view word : HarmlessNameWords)
        if (contains(name, word)) return false;

    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    if (name.find('.') != std::string::npos) return false;

    if (HasRepeatedLetters(name)) return true;

    // States: 0 nothing yet; 1 digits first; 2 then a letter; 3 then a
    // digit again; 4 a letter first; 5 then a digit; 6 then a letter again.
    int state = 0;
    std::size_t digits = 0;
    for (char c : name) {
        if (isDigit(c)) {
            ++digits;
            if (state == 0)
                state = 1;
            else if (state == 2)
                state = 3;
            else if (state == 4)
                state = 5;
        } else {
            if (state == 1)
                state = 2;
            else if (state == 0)
                state = 4;
            else if (state == 5)
                state = 6;
        }
    }
    if (digits == name.size()) return true; // the empty name too
    switch (state) {
    case 2:
    case 3:
        return true;
    case 4:
    case 5:
    case 6:
        return digits > 2;
    default:
        return false;
    }
}

std::string SuspiciousAutostarts(const std::vector<std::string>& snapshot,
                                 const std::string& profilesRoot,
                                 const std::string& programFilesFolder) {
    const std::string root = ansiLowerCase(profilesRoot);
    const std::size_t harmlessCount = delimiterCount(ProfileHarmlessWords, ';');
    std::string result;
    for (const std::string& snapshotLine : snapshot) {
        std::string line = ansiLowerCase(snapshotLine);
        bool registered = removeFirst(line, "clsid ");
        if (removeFirst(line, "regrun ")) registered = true;
        // A running process alone is not an autostart.
        removeFirst(line, "proc ");
        if (!registered) continue;

        const std::string path = line.substr(0, line.find('['));
        if (IsRandomName(path, programFilesFolder)) {
            result += path + ";";
            continue;
        }
        if (!contains(path, root)) continue;
        bool harmless = false;
        for (std::size_t i = 0; i < harmlessCount && !harmless; ++i)
            harmless = contains(path, delimitedItem(ProfileHarmlessWords, i, ';'));
        if (!harmless) result += path + ";";
    }
    return result;
}

} // namespace vq
