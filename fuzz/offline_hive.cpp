// A hive file of an offline Windows as found on the disk: the input is
// written to a file that stands for the SOFTWARE, SYSTEM and user hives at
// once, and the registry over them is walked (keys, values, the 32-bit view,
// HKCR, the current control set). Whatever the bytes, nothing crashes, a hive
// hivex refuses is reported, and a key's values read one by one are those its
// listing gave. Seeds: `minimal`, the hivex library's test image
// (LGPL-2.1-or-later), and a hive hivexregedit made from it.

#include "base/ansi_text.h"
#include "fuzz_check.h"
#include "platform/offline/offline_registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The walk stops at this depth and after this many keys per view.
constexpr std::size_t kMaxDepth = 8;
constexpr std::size_t kMaxKeys = 300;

struct Key {
    vq::RootKey root;
    std::string path;
    std::size_t depth;
};

void walk(vq::Registry& reg, std::vector<Key> todo) {
    for (std::size_t i = 0; i < todo.size() && i < kMaxKeys; ++i) {
        const Key key = todo[i];
        vq::Result<std::vector<vq::NamedValue>> values = reg.readValues(key.root, key.path);
        vq::Result<std::vector<std::string>> names = reg.valueNames(key.root, key.path);
        FUZZ_CHECK(values.ok() == names.ok());
        if (values.ok()) {
            FUZZ_CHECK(names->size() == values->size());
            for (std::size_t v = 0; v < values->size(); ++v) {
                const vq::NamedValue& value = (*values)[v];
                FUZZ_CHECK((*names)[v] == value.name);
                // The first value of a name is the one a read by name finds.
                bool first = true;
                for (std::size_t w = 0; w < v && first; ++w)
                    first = !vq::sameText((*values)[w].name, value.name);
                if (first) FUZZ_CHECK(reg.readValue(key.root, key.path, value.name) == value.value);
            }
        }
        vq::Result<std::vector<std::string>> subs = reg.subKeys(key.root, key.path);
        if (!subs || key.depth >= kMaxDepth) continue;
        for (const std::string& sub : *subs) {
            if (todo.size() >= kMaxKeys) break;
            if (sub.empty() || sub.find('\\') != std::string::npos) continue;
            todo.push_back(
                {key.root, key.path.empty() ? sub : key.path + "\\" + sub, key.depth + 1});
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    char path[] = "/tmp/vq-fuzz-hive-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (written == size) {
        vq::OfflineRegistry reg({path, path, path, "", false});
        const std::vector<std::string> problems = reg.problems();
        // The same bytes three times: all open, or all are refused alike.
        FUZZ_CHECK(problems.empty() || problems.size() == 3);
        FUZZ_CHECK(reg.openKey(vq::RootKey::LocalMachine, "SOFTWARE", vq::KeyAccess::Read).ok() ==
                   problems.empty());
        // Nothing is written to a hive opened for reading.
        FUZZ_CHECK(!reg.writeDWord(vq::RootKey::CurrentUser, "X", "Y", 1).ok());
        const std::vector<Key> roots = {
            {vq::RootKey::LocalMachine, "", 0},
            {vq::RootKey::CurrentUser, "", 1},
            {vq::RootKey::ClassesRoot, "", 1},
            {vq::RootKey::LocalMachine, "SYSTEM\\CurrentControlSet", 2}};
        walk(reg, roots);
        walk(reg.view(vq::RegView::Bits32), roots);
    }
    ::unlink(path);
    return 0;
}
