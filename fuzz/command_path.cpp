// Command texts turned into file paths: the input's first line is the text,
// the following lines are the files that exist. The bounded loop must give
// what the rule gives when it calls itself on each shorter text, and a
// scan's remembered answers must be the same answers.

#include "engine/command_path.h"
#include "base/ansi_text.h"
#include "engine/presence_test.h"
#include "fuzz_check.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr const char* Sys = "C:\\WINDOWS\\system32";
constexpr const char* Win = "C:\\WINDOWS";

class SetPresence : public vq::PresenceTest {
  public:
    bool present(const std::string& path) override {
        ++asked;
        return files.count(vq::ansiLowerCase(path)) != 0;
    }
    std::set<std::string> files;
    std::size_t asked = 0;
};

// The rule as written, one call per removed character.
std::string resolveByCalls(vq::PresenceTest& presence, const std::string& text) {
    std::string t = vq::replaceAll(vq::ansiLowerCase(text), "%systemroot%", Sys);
    t = vq::replaceAll(vq::ansiLowerCase(t), "%systemdir%", Sys);
    t = vq::replaceAll(vq::ansiLowerCase(t), "%windir%", Win);
    t = vq::replaceAll(vq::ansiLowerCase(t), "%winroot%", Win);
    t = vq::replaceAll(t, "\"", "");
    if (presence.present(std::string(Sys) + "\\" + t)) t = std::string(Sys) + "\\" + t;
    if (presence.present(std::string(Win) + "\\" + t)) t = std::string(Win) + "\\" + t;
    if (presence.present(t)) return t;
    const std::size_t drive = t.find(":\\");
    if (drive == std::string::npos) return {};
    std::string tail = t.substr(drive == 0 ? 0 : drive - 1);
    if (presence.present(tail)) return tail;
    tail.pop_back();
    return resolveByCalls(presence, tail);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string text(input.substr(0, newline));
    SetPresence presence;
    std::string_view rest =
        newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
    for (std::size_t lines = 0; !rest.empty() && lines < 64; ++lines) {
        const std::size_t end = rest.find('\n');
        presence.files.insert(vq::ansiLowerCase(rest.substr(0, end)));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }

    const std::string path = vq::ResolveCommandPath(presence, Sys, Win, text);
    // The folders hold no macros, so every pass after the first two shortens
    // the text, which the macros at most double: four questions a character.
    FUZZ_CHECK(presence.asked <= 4 * (2 * text.size() + 3));
    FUZZ_CHECK(path.find('"') == std::string::npos);

    // A file the set names has no blank or dot at its end for Windows; the
    // rule as written may find the name with one.
    // The rule as written goes as deep as the text is long.
    const std::string expected = text.size() <= 1024 ? resolveByCalls(presence, text) : path;
    if (path != expected) {
        FUZZ_CHECK(!path.empty() && expected.size() > path.size() &&
                   expected.compare(0, path.size(), path) == 0);
        FUZZ_CHECK(expected.find_first_not_of(" .", path.size()) == std::string::npos);
    }

    vq::CommandPathResolver resolver(presence, Sys, Win);
    FUZZ_CHECK(resolver.resolve(text) == path);
    const std::size_t asked = presence.asked;
    FUZZ_CHECK(resolver.resolve(text) == path);
    FUZZ_CHECK(presence.asked == asked);
    return 0;
}
