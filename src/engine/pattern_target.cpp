/*
 * Expands a database target whose file name carries a pattern into a ";"-terminated list of
 * matching paths. MatchPatternTarget picks one matcher by the first marker found, checked in the
 * order "<>", "&", "?", "randomA". The "&" matcher with a fixed start lists the target's folder
 * through FindWildcardFiles. The other matchers walk the snapshot lines, resolving each to a path
 * through the resolver. MatchesCharacterSet is the shared test of a name's remainder against the
 * text after "&".
 */
#include "engine/pattern_target.h"

#include "base/ansi_text.h"
#include "engine/command_path.h"
#include "engine/presence_test.h"
#include "engine/wildcard_search.h"

#include <cstddef>
#include <string_view>

namespace vq {

namespace {

// Compares only the folder parts, both lowered, so "C:\X\a.exe" and "c:\x\b.dll" share a folder.
bool sameFolder(const std::string& a, const std::string& b) {
    return ansiLowerCase(extractFilePath(a)) == ansiLowerCase(extractFilePath(b));
}

// 1-based place of `needle`, 0 when absent; an empty needle is never found.
std::size_t position(std::string_view hay, std::string_view needle) {
    // Returning 1 more than the offset lets 0 mean absent: position("abc", "a") is 1.
    if (needle.empty()) return 0;
    const std::size_t at = hay.find(needle);
    return at == std::string_view::npos ? 0 : at + 1;
}

// Removes only the first occurrence, leaving the text unchanged when the part is absent or empty.
void eraseFirst(std::string& text, std::string_view part) {
    if (part.empty()) return;
    const std::size_t at = text.find(part);
    if (at != std::string::npos) text.erase(at, part.size());
}

// Calls `onItem` for each ";"-terminated item of `list`, in one pass.
template <class OnItem> void forEachListed(const std::string& list, OnItem onItem) {
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find(';', start);
        // Text after the last ";" has no terminator and is dropped: "a;b;c" yields "a" and "b"
        // only.
        if (end == std::string::npos) break;
        onItem(list.substr(start, end - start));
        start = end + 1;
    }
}

std::string matchFixedStart(const std::string& candidate, const std::string& name,
                            const std::vector<std::string>& snapshot,
                            CommandPathResolver& resolver) {
    // The fixed part is everything before the first "<>"; for "svc<>.exe" it is "svc". A name
    // starting with "<>" has no fixed part and yields nothing.
    const std::string fixed = name.substr(0, name.find("<>"));
    if (fixed.empty()) return {};
    const std::string lowerFixed = ansiLowerCase(fixed);
    std::string result;
    for (const std::string& line : snapshot) {
        // A case-sensitive test on the raw line comes first, so only lines that may hold the fixed
        // part are resolved; the resolved path is then checked without case.
        if (line.find(fixed) == std::string::npos) continue;
        const std::string& path = resolver.resolve(line);
        if (!path.empty() && ansiLowerCase(path).find(lowerFixed) != std::string::npos &&
            sameFolder(path, candidate))
            result += path + ";";
    }
    return result;
}

std::string matchCharacterSet(const std::string& candidate, const std::string& name,
                              const std::vector<std::string>& snapshot,
                              CommandPathResolver& resolver, Files& files, Clock& clock,
                              const std::function<void()>& pump) {
    // Splits at the first "&", which the caller has already found: "ab&0123456789!.exe!" gives the
    // fixed part "ab" and the rest "0123456789!.exe!".
    const std::size_t amp = name.find('&');
    const std::string fixed = name.substr(0, amp);
    const std::string rest = name.substr(amp + 1);
    const std::string folder = extractFilePath(candidate);
    std::string result;
    if (!fixed.empty()) {
        // Dropping the "!" marks lets extractFileExt see the real extension, so the example above
        // lists the folder with "ab<>.exe".
        const std::string plain = replaceAll(name, "!", "");
        const std::string listed =
            FindWildcardFiles(files, clock, folder + fixed + "<>" + extractFileExt(plain), pump);
        const std::string lowerFixed = ansiLowerCase(fixed);
        forEachListed(listed, [&](const std::string& path) {
            if (pump) pump();
            // The lowered listed name loses its first copy of the fixed start: "AB123.exe" leaves
            // "123.exe" to test against the rest.
            std::string remainder = ansiLowerCase(extractFileName(path));
            eraseFirst(remainder, lowerFixed);
            if (MatchesCharacterSet(remainder, rest)) result += folder + fixed + remainder + ";";
        });
        return result;
    }
    // Without a fixed start, every snapshot name that fits is placed in the candidate's folder,
    // whatever folder it was found in.
    for (const std::string& line : snapshot) {
        const std::string& path = resolver.resolve(line);
        if (path.empty()) continue;
        const std::string remainder = ansiLowerCase(extractFileName(path));
        if (MatchesCharacterSet(remainder, rest)) result += folder + remainder + ";";
    }
    return result;
}

std::string matchPieces(const std::string& candidate, const std::string& name,
                        const std::vector<std::string>& snapshot, CommandPathResolver& resolver) {
    // Each "?"-separated piece is lowered once, before the snapshot loop, rather than once per
    // line.
    const std::size_t count = delimiterCount(name, '?');
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i < count; ++i)
        pieces.push_back(ansiLowerCase(delimitedItem(name, i, '?')));
    std::string result;
    for (const std::string& line : snapshot) {
        const std::string& path = resolver.resolve(line);
        const std::string fileName = ansiLowerCase(extractFileName(path));
        std::size_t previous = 0;
        bool inOrder = true;
        for (const std::string& piece : pieces) {
            const std::size_t at = position(fileName, piece);
            // Pieces must start at non-decreasing places. In "svchost.exe", "svc" at 1 then "host"
            // at 4 passes, while the order "host" then "svc" fails. Only a piece's first
            // occurrence is looked at.
            if (at == 0 || at < previous) {
                inOrder = false;
                break;
            }
            previous = at;
        }
        if (inOrder && sameFolder(path, candidate)) result += path + ";";
    }
    return result;
}

std::string matchAddedA(const std::string& candidate, const std::vector<std::string>& snapshot,
                        CommandPathResolver& resolver, PresenceTest& presence) {
    std::string result;
    for (const std::string& line : snapshot) {
        const std::string& path = resolver.resolve(line);
        if (path.empty()) continue;
        const std::string fileName = ansiLowerCase(extractFileName(path));
        const std::string ext = ansiLowerCase(extractFileExt(path));
        // The name must hold "a" plus its extension after its first three characters. In
        // "svchosta.exe", "a.exe" is at 8 and is kept; a file named "a.exe" gives 1 and is
        // skipped.
        if (position(fileName, "a" + ext) <= 3) continue;
        // Every "a"+extension in the lowered path becomes the extension alone: "c:\w\svchosta.exe"
        // gives "c:\w\svchost.exe", whose presence is then asked.
        const std::string without = replaceAll(ansiLowerCase(path), "a" + ext, ext);
        if (!presence.present(without)) continue;
        // The file without the "a" is the genuine one the fake hides beside:
        // it only tells that the name was made from it.
        if (sameFolder(path, candidate)) result += path + ";";
        result += path + ";";
    }
    return result;
}

} // namespace

// The items of the rest after its first "!" are required pieces. Each must be found in the
// remainder further on than the one before, and is erased from both the remainder and the allowed
// set. Whatever remains of the remainder must use only characters of the allowed set.
bool MatchesCharacterSet(const std::string& remainder, const std::string& rest) {
    const std::size_t items = delimiterCount(rest, '!');
    const std::size_t pieces = items > 0 ? items - 1 : 0;
    std::string allowed = rest;
    std::string left = remainder;
    std::size_t found = 1;
    std::size_t last = 0;
    for (std::size_t k = 1; k <= pieces; ++k) {
        const std::string piece = delimitedItem(rest, k, '!');
        const std::size_t at = position(remainder, piece);
        // found starts at 1 and grows for each piece met further on. An absent piece, or one not
        // further on, resets it to 0.
        if (at > last) {
            ++found;
            eraseFirst(left, piece);
        } else {
            found = 0;
        }
        last = at;
        eraseFirst(allowed, piece);
    }
    allowed = replaceAll(allowed, "!", "");
    // With ".exe" as the piece and "0123456789" left as allowed, "123.exe" passes, while "12x.exe"
    // fails on "x".
    if (left.find_first_not_of(allowed) != std::string::npos) return false;
    // With no pieces, only the character test above decides.
    return pieces == 0 || found >= pieces;
}

// Only the file name is searched for markers, and the first one found decides: "a<>b&c" goes to
// the fixed-start matcher alone.
std::string MatchPatternTarget(const std::string& candidate,
                               const std::vector<std::string>& snapshot,
                               CommandPathResolver& resolver, PresenceTest& presence, Files& files,
                               Clock& clock, const std::function<void()>& pump) {
    const std::string name = extractFileName(candidate);
    if (name.find("<>") != std::string::npos)
        return matchFixedStart(candidate, name, snapshot, resolver);
    if (name.find('&') != std::string::npos)
        return matchCharacterSet(candidate, name, snapshot, resolver, files, clock, pump);
    if (name.find('?') != std::string::npos)
        return matchPieces(candidate, name, snapshot, resolver);
    if (name.find("randomA") != std::string::npos)
        return matchAddedA(candidate, snapshot, resolver, presence);
    return {};
}

} // namespace vq
