// The quarantine index "Quarantine.info" as found on the disk: the entries
// read from it give back the same entries when written and read again, and
// whatever it names, clearing the quarantine deletes nothing outside the
// quarantine folder.

#include "tools/quarantine_index.h"
#include "fuzz_check.h"
#include "platform/fake/fake_machine.h"
#include "tools/quarantine_store.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<vq::TQFileList> entries = vq::ParseQuarantineIndex(text);
    std::size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    FUZZ_CHECK(entries.size() == (lines + 4) / 5);
    for (const vq::TQFileList& e : entries)
        for (const std::string* field :
             {&e.FileName, &e.QuarantineFile, &e.Task, &e.Added, &e.Extra})
            FUZZ_CHECK(field->find('\n') == std::string::npos);
    FUZZ_CHECK(vq::ParseQuarantineIndex(vq::FormatQuarantineIndex(entries)) == entries);

    vq::FakeMachine machine;
    vq::FakeFiles& files = machine.files();
    const std::string folder = vq::FakeMachine::ProgramFolder + std::string("\\");
    const std::vector<std::string> outside = {folder + "velqora.exe", folder + "files.dat",
                                              "C:\\a.exe", "C:\\Quarantine\\a.exe"};
    for (const std::string& path : outside)
        files.addFile(path, "keep");
    files.addFile(folder + "Quarantine\\a.exe", "copy");
    files.addFile(folder + "Quarantine.info", text);
    vq::QuarantineStore store(machine, folder);
    store.reloadIfPresent();
    FUZZ_CHECK(store.entries() == entries);
    if (!entries.empty()) (void)store.QuarantineRemoveEntry(entries.front().FileName);
    (void)store.clear();
    for (const std::string& path : outside)
        FUZZ_CHECK(files.contents(path) == std::string("keep"));
    return 0;
}
