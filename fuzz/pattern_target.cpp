// Name patterns of database targets: the input's first line is the target,
// lines starting with "+" name files of the folder C:\F (a listing for "&"),
// the other lines are snapshot lines. Whatever the input, the result is a
// ";"-terminated list, empty for a name without a pattern, and the kinds that
// keep to the target's folder give only paths there.

#include "engine/pattern_target.h"
#include "base/ansi_text.h"
#include "engine/command_path.h"
#include "engine/presence_test.h"
#include "fuzz_check.h"
#include "platform/fake/fake_machine.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool plainNameCharacter(char c) {
    return static_cast<unsigned char>(c) >= 32 &&
           std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos;
}

std::vector<std::string> items(const std::string& list) {
    std::vector<std::string> result;
    for (std::size_t start = 0; start < list.size();) {
        const std::size_t end = list.find(';', start);
        FUZZ_CHECK(end != std::string::npos);
        result.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    vq::FakeMachine machine(vq::FakeMachine::Layout::Empty);
    machine.files().addDirectory("C:\\F");
    std::string candidate;
    std::vector<std::string> snapshot;
    std::string_view rest = input;
    for (std::size_t lines = 0; !rest.empty() && lines < 64; ++lines) {
        const std::size_t end = rest.find('\n');
        // Paths never hold ";" (the list's delimiter).
        const std::string line = vq::replaceAll(rest.substr(0, end), ";", "");
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (lines == 0) {
            candidate = line;
        } else if (!line.empty() && line[0] == '+') {
            std::string name;
            for (char c : line.substr(1))
                if (plainNameCharacter(c)) name += c;
            if (!vq::trim(name).empty() && name.size() < 200)
                machine.files().addFile("C:\\F\\" + name, "file content of some length");
        } else {
            snapshot.push_back(line);
        }
    }

    vq::DirectPresence presence(machine.files());
    vq::CommandPathResolver resolver(presence, "C:\\F", "C:\\");
    const std::string result = vq::MatchPatternTarget(candidate, snapshot, resolver, presence,
                                                      machine.files(), machine.clock(), {});
    const std::vector<std::string> paths = items(result);
    const std::string name = vq::extractFileName(candidate);
    const std::string folder = vq::ansiLowerCase(vq::extractFilePath(candidate));
    const bool fixedPart = name.find("<>") != std::string::npos;
    const bool characterSet = !fixedPart && name.find('&') != std::string::npos;
    const bool pieces = !fixedPart && !characterSet && name.find('?') != std::string::npos;
    if (!fixedPart && !characterSet && !pieces && name.find("randomA") == std::string::npos)
        FUZZ_CHECK(result.empty());
    for (const std::string& path : paths) {
        if (fixedPart || pieces) FUZZ_CHECK(vq::ansiLowerCase(vq::extractFilePath(path)) == folder);
        if (characterSet)
            FUZZ_CHECK(vq::ansiLowerCase(path).compare(0, folder.size(), folder) == 0);
    }
    FUZZ_CHECK(vq::MatchPatternTarget(candidate, snapshot, resolver, presence, machine.files(),
                                      machine.clock(), {}) == result);
    return 0;
}
