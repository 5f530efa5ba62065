// The quick scan of an offline installation against the same scan on the
// in-memory machine: a fake Windows XP machine with 300 autostarts and
// 100 000 files is written out as a real folder tree with hive files (made by
// hivex's own tools from the fake registry), then both are scanned with a
// database of 100 000 lines in every line form. Nothing runs offline, so the
// fake machine runs no processes of the bench either.
// Last line: "offline/fake ratio: X".
//
//   bench_offline [HIVE]   HIVE: the empty hive the hives start from
//                          (default tests/fixtures/hives/minimal)

#include "scan_bench_data.h"

#include "base/ansi_unicode.h"
#include "platform/fake/fake_machine.h"
#include "platform/offline/offline_machine.h"

#include "base/ansi_text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace vq::bench;

// Files spread over the fake C: drive and then written to disk.
constexpr std::size_t FileCount = 100000;
constexpr std::size_t LineCount = 100000;
// The user's profile folder; the user hive path is derived from it.
constexpr const char* Profile = "C:\\Documents and Settings\\User";
// Holds RunKeyLocations on the fake machine. It lies under C:, so writeTree copies it too, and
// both scans use the same path.
constexpr const char* LocationsPath = "C:\\Program Files\\Velqora Pro\\RegBase.rgk";

// The shell folders the offline machine reads from the hives, as the fake
// machine has them.
struct ShellFolder {
    // True puts the value in the machine's SOFTWARE key, false in the user's key.
    bool common;
    const char* value;
    // The folder id asked of the fake shell for the value's path.
    int csidl;
};
// The offline machine reads these folders from the hives, so each is copied from the fake shell
// into the registry.
const ShellFolder ShellFolders[] = {
    {false, "AppData", vq::Csidl::AppData},
    {false, "Local AppData", vq::Csidl::LocalAppData},
    {false, "Startup", vq::Csidl::Startup},
    {false, "Programs", vq::Csidl::Programs},
    {false, "Start Menu", vq::Csidl::StartMenu},
    {false, "Desktop", vq::Csidl::DesktopDirectory},
    {false, "Personal", vq::Csidl::Personal},
    {false, "Favorites", vq::Csidl::Favorites},
    {false, "Recent", vq::Csidl::Recent},
    {false, "SendTo", vq::Csidl::SendTo},
    {false, "Templates", vq::Csidl::Templates},
    {false, "Cookies", vq::Csidl::Cookies},
    {false, "History", vq::Csidl::History},
    {false, "Cache", vq::Csidl::InternetCache},
    {true, "Common Startup", vq::Csidl::CommonStartup},
    {true, "Common Programs", vq::Csidl::CommonPrograms},
    {true, "Common Start Menu", vq::Csidl::CommonStartMenu},
    {true, "Common Desktop", vq::Csidl::CommonDesktopDirectory},
    {true, "Common AppData", vq::Csidl::CommonAppData},
    {true, "Common Documents", vq::Csidl::CommonDocuments},
};
// Relative to the user root; the common entries are prefixed with "SOFTWARE\" under the local
// machine.
constexpr const char* ShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

void buildFake(vq::FakeMachine& machine, std::vector<std::string>& paths) {
    Random random;
    // `paths` gets every generated file, and the database is built from them.
    paths = addBenchFiles(machine, random, FileCount);
    (void)addBenchRunValues(machine, random, paths, 300);
    machine.files().addFile(LocationsPath, RunKeyLocations);
    // Folders the fake shell has no path for are skipped and written to no hive.
    for (const ShellFolder& f : ShellFolders) {
        auto path = machine.shell().specialFolder(f.csidl);
        if (path)
            (void)machine.registry().writeString(
                f.common ? vq::RootKey::LocalMachine : vq::RootKey::CurrentUser,
                f.common ? std::string("SOFTWARE\\") + ShellFoldersKey : ShellFoldersKey, f.value,
                *path);
    }
    // The offline machine finds the Windows folder through this value.
    const std::string nt = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    (void)machine.registry().writeString(vq::RootKey::LocalMachine, nt, "SystemRoot",
                                         "C:\\WINDOWS");
}

// Every file of the fake machine below `folder`, written below `host`.
void writeTree(vq::Files& files, const std::string& folder, const fs::path& host) {
    // The host folder is created even when the listing below fails, so empty folders exist on
    // disk.
    fs::create_directories(host);
    auto entries = files.listFiles(folder + "\\*");
    // A folder that cannot be listed is left empty.
    if (!entries) return;
    for (const vq::FoundFile& e : *entries) {
        const std::string path = folder + "\\" + e.name;
        if (e.isDirectory()) {
            writeTree(files, path, host / e.name);
        } else if (auto data = files.readAll(path)) {
            // Bytes are written unchanged; files that cannot be read are skipped.
            std::ofstream(host / e.name, std::ios::binary) << *data;
        }
    }
}

// Escapes for a quoted .reg name. For example, a"b\c becomes a\"b\\c.
std::string regText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

// A key and everything below it as .reg text with every value in hex form.
void writeReg(vq::Registry& registry, vq::RootKey root, const std::string& key,
              const std::string& regName, std::string& out, int depth = 0) {
    // Cuts off recursion beneath 32 levels.
    if (depth > 32) return;
    out += "[" + regName + "]\n";
    if (auto values = registry.readValues(root, key)) {
        for (const vq::NamedValue& v : *values) {
            std::string bytes = v.value.data;
            const auto type = v.value.type;
            // String types are stored as UTF-16LE with their terminator: two zero bytes for one
            // wide NUL, and four for the double NUL that ends a multi-string. For example, "ab"
            // gives 61,00,62,00,00,00.
            if (type == vq::ValueType::String || type == vq::ValueType::ExpandString ||
                type == vq::ValueType::MultiString) {
                std::string wide = vq::ansiToUtf16Le(bytes);
                bytes = wide + std::string(type == vq::ValueType::MultiString ? 4 : 2, '\0');
            }
            // The unnamed default value is written as @.
            out += v.name.empty() ? "@" : "\"" + regText(v.name) + "\"";
            char head[32];
            // Every value, including dwords, is written as hex(type) with its type number in hex,
            // so each type passes through without a per-type form.
            std::snprintf(head, sizeof head, "=hex(%x):", static_cast<unsigned>(type));
            out += head;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%s%02x", i ? "," : "",
                              static_cast<unsigned char>(bytes[i]));
                out += hex;
            }
            out += "\n";
        }
    }
    out += "\n";
    // For the empty root key, each subkey path is just its own name.
    if (auto subs = registry.subKeys(root, key))
        for (const std::string& s : *subs)
            writeReg(registry, root, key.empty() ? s : key + "\\" + s, regName + "\\" + s, out,
                     depth + 1);
}

bool makeHive(const fs::path& empty, const fs::path& hive, const std::string& prefix,
              const std::string& regText) {
    fs::create_directories(hive.parent_path());
    // The copy is made writable, since the merge writes into it.
    fs::copy_file(empty, hive, fs::copy_options::overwrite_existing);
    fs::permissions(hive, fs::perms::owner_read | fs::perms::owner_write);
    const fs::path reg = hive.string() + ".reg";
    // The temporary stream is flushed and closed at the end of the statement, before hivexregedit
    // reads the file.
    std::ofstream(reg) << "Windows Registry Editor Version 5.00\n\n" << regText;
    // The prefix tells hivexregedit which root name in the .reg keys stands for this hive.
    const std::string command = "hivexregedit --merge '" + hive.string() + "' --prefix '" + prefix +
                                "' '" + reg.string() + "'";
    // Only a zero exit status counts as success; the .reg file is removed either way.
    const bool ok = std::system(command.c_str()) == 0;
    fs::remove(reg);
    return ok;
}

struct Scan {
    double seconds = 0;
    std::vector<std::string> alerts; // upper-case paths, sorted
};

// Alert paths are upper-cased and sorted, so differences in letter case between machines do not
// count and set_difference gets sorted input.
Scan scan(vq::Machine& machine, const std::string& text) {
    Scan done;
    done.seconds =
        timeQuickScan(machine, text, LocationsPath, vq::ScanCaches::On, &done.alerts).seconds;
    for (std::string& path : done.alerts)
        path = vq::ansiUpperCase(path);
    std::sort(done.alerts.begin(), done.alerts.end());
    return done;
}

// How many alerts one scan has that the other has not, with a few examples.
void compare(const char* label, const std::vector<std::string>& a,
             const std::vector<std::string>& b) {
    std::vector<std::string> only;
    // Requires both vectors sorted, which scan guarantees.
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    std::printf("alerts only %s: %zu\n", label, only.size());
    // Prints at most five examples.
    for (std::size_t i = 0; i < only.size() && i < 5; ++i)
        std::printf("  %s\n", only[i].c_str());
}

} // namespace

int main(int argc, char** argv) {
    const fs::path empty = argc > 1 ? argv[1] : "tests/fixtures/hives/minimal";
    if (!fs::exists(empty)) {
        std::fprintf(stderr, "bench_offline: no empty hive %s (run from the checkout)\n",
                     empty.c_str());
        return 2;
    }
    std::printf("building a fake machine: %zu files, 300 autostarts\n", FileCount);
    vq::FakeMachine fake;
    std::vector<std::string> paths;
    buildFake(fake, paths);
    const std::string text = databaseText(paths, LineCount);

    std::string base = (fs::temp_directory_path() / "vq-bench-offline-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, which needs a writable buffer.
    if (!::mkdtemp(base.data())) return 2;
    // The folder "c" stands for the C: drive of the offline installation.
    const fs::path root = fs::path(base) / "c";
    const auto written = BenchClock::now();
    writeTree(fake.files(), "C:", root);
    std::string software, system, user;
    writeReg(fake.registry(), vq::RootKey::LocalMachine, "SOFTWARE", "HKEY_LOCAL_MACHINE\\SOFTWARE",
             software);
    // Current=1 selects ControlSet001. The fake CurrentControlSet is written under that name, so
    // reading through Select reaches it.
    system = "[HKEY_LOCAL_MACHINE\\SYSTEM\\Select]\n\"Current\"=dword:00000001\n\n";
    writeReg(fake.registry(), vq::RootKey::LocalMachine, "SYSTEM\\CurrentControlSet",
             "HKEY_LOCAL_MACHINE\\SYSTEM\\ControlSet001", system);
    writeReg(fake.registry(), vq::RootKey::CurrentUser, "", "HKEY_CURRENT_USER", user);
    // The hives go where the offline machine looks for them, below the tree root.
    const fs::path config = root / "WINDOWS" / "system32" / "config";
    const fs::path userHive = root / "Documents and Settings" / "User" / "NTUSER.DAT";
    if (!makeHive(empty, config / "SOFTWARE", "HKEY_LOCAL_MACHINE\\SOFTWARE", software) ||
        !makeHive(empty, config / "SYSTEM", "HKEY_LOCAL_MACHINE\\SYSTEM", system) ||
        !makeHive(empty, userHive, "HKEY_CURRENT_USER", user)) {
        std::fprintf(stderr, "bench_offline: hivexregedit failed\n");
        return 2;
    }
    std::printf("wrote the tree and its hives in %.1f s\n", secondsSince(written));

    const Scan onFake = scan(fake, text);
    std::printf("fake machine: %.3f s, %zu alerts\n", onFake.seconds, onFake.alerts.size());

    vq::OfflineMachineSetup setup;
    setup.root = root.string();
    setup.stateFolder = (fs::path(base) / "state").string();
    setup.profile = {"User", Profile};
    setup.userHive = std::string(Profile) + "\\NTUSER.DAT";
    fs::create_directories(setup.stateFolder);
    vq::OfflineMachine offline(setup);
    // Setup problems are reported, but the scan still runs.
    for (const std::string& p : offline.problems())
        std::fprintf(stderr, "bench_offline: %s\n", p.c_str());
    const Scan onDisk = scan(offline, text);
    std::printf("offline machine: %.3f s, %zu alerts\n", onDisk.seconds, onDisk.alerts.size());
    // Run in both directions, since a set difference counts only one side.
    compare("on the fake machine", onFake.alerts, onDisk.alerts);
    compare("offline", onDisk.alerts, onFake.alerts);

    std::error_code ignored;
    fs::remove_all(base, ignored);
    // Prints 0.00 when the fake scan took no measurable time. For example, 2.4 s offline against
    // 0.8 s on the fake prints 3.00.
    std::printf("offline/fake ratio: %.2f\n",
                onFake.seconds > 0 ? onDisk.seconds / onFake.seconds : 0.0);
    return 0;
}
