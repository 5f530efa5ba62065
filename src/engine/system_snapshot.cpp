/*
 * Builds the sorted list of everything that runs or starts by itself. CollectAutostartFiles walks
 * one registry's COM and shell autostart keys through a Collector that resolves each command,
 * tests presence and drops case-blind duplicates; CollectAutostartFilesInEveryView repeats that
 * for each scan view. BuildSystemSnapshot turns running processes, the caller's window lists and
 * those files into kind-plus-path lines with MD5 and size, kept in a case-blind set.
 * AddSnapshotLine later inserts single lines into that same order.
 */
#include "engine/system_snapshot.h"

#include "base/ansi_text.h"
#include "engine/command_path.h"
#include "engine/file_md5.h"
#include "engine/file_presence.h"
#include "engine/presence_test.h"
#include "engine/running_processes.h"
#include "engine/system_view.h"
#include "platform/machine.h"

#include <algorithm>
#include <set>
#include <unordered_set>

namespace vq {

namespace {

constexpr const char* WindowsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr const char* DelayLoadKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\ShellServiceObjectDelayLoad";
constexpr const char* NotifyKey =
    "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Notify";
constexpr const char* TaskSchedulerKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\SharedTaskScheduler";
constexpr const char* HelperObjectsKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects";
constexpr const char* ExecuteHooksKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ShellExecuteHooks";
constexpr const char* UninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// The list with a lookup before each addition, letter case aside.
class AutostartList {
  public:
    // Letter case is ignored only for the duplicate test, and the first spelling seen is kept:
    // "C:\A.dll" then "c:\a.DLL" leaves only "C:\A.dll".
    void add(std::string path) {
        if (seen_.insert(ansiLowerCase(path)).second) paths_.push_back(std::move(path));
    }
    std::vector<std::string> take() { return std::move(paths_); }

  private:
    std::vector<std::string> paths_;
    std::unordered_set<std::string> seen_;
};

class Collector {
  public:
    Collector(Registry& registry, PresenceTest& presence, CommandPathResolver& resolver)
        : registry_(registry), presence_(presence), resolver_(resolver) {}

    // Every string value of the key, resolved, when its file is present.
    void addValuesOf(RootKey root, const std::string& key) {
        // A missing or unreadable key adds nothing.
        const auto values = registry_.readValues(root, key);
        if (!values) return;
        for (const NamedValue& value : *values) {
            const auto text = Registry::stringOf(value.value);
            if (!text) continue;
            const std::string& path = resolver_.resolve(*text);
            // Only paths the presence test reports present are added.
            if (presence_.present(path)) list.add(path);
        }
    }
    // Both the in-process and the out-of-process server key of the class id are read; either may
    // be absent.
    void addClassServers(const std::string& classId) {
        addValuesOf(RootKey::ClassesRoot, "CLSID\\" + classId + "\\InProcServer32");
        addValuesOf(RootKey::ClassesRoot, "CLSID\\" + classId + "\\LocalServer32");
    }
    std::vector<std::string> subKeys(RootKey root, const std::string& key) {
        return registry_.subKeys(root, key).valueOr({});
    }
    std::vector<NamedValue> values(RootKey root, const std::string& key) {
        return registry_.readValues(root, key).valueOr({});
    }
    Result<std::string> readString(RootKey root, const std::string& key, const std::string& name) {
        return registry_.readString(root, key, name);
    }
    CommandPathResolver& resolver() { return resolver_; }

    AutostartList list;

  private:
    Registry& registry_;
    PresenceTest& presence_;
    CommandPathResolver& resolver_;
};

std::string snapshotLine(const std::string& kind, const std::string& path, Files& files,
                         SystemInfo& system) {
    // A file of the system folder is read where it really lies.
    const std::string real = nativeSystemPath(system, path);
    // A line reads like "Proc C:\x.exe[<md5>][1024]": the path shown is the one given, while the
    // hash and size come from the native system path.
    return kind + path + "[" + ShownMd5(FileMd5Hex(files, real)) + "][" +
           intToStr(static_cast<long long>(FileSizeOf(files, real))) + "]";
}

struct CaseBlindLess {
    bool operator()(const std::string& a, const std::string& b) const {
        // compareText decides both ordering and equality, so lines differing only in letter case
        // count as the same line.
        return compareText(a, b) < 0;
    }
};

} // namespace

std::vector<std::string> CollectAutostartFiles(Registry& registry, PresenceTest& presence,
                                               CommandPathResolver& resolver) {
    Collector c(registry, presence, resolver);
    // The order of these calls sets the order of the returned list.
    c.addValuesOf(RootKey::LocalMachine, WindowsKey);
    for (const NamedValue& value : c.values(RootKey::LocalMachine, DelayLoadKey))
        if (const auto classId = Registry::stringOf(value.value)) c.addClassServers(*classId);
    for (const std::string& subKey : c.subKeys(RootKey::LocalMachine, NotifyKey))
        c.addValuesOf(RootKey::LocalMachine, std::string(NotifyKey) + "\\" + subKey);
    for (const NamedValue& value : c.values(RootKey::LocalMachine, TaskSchedulerKey))
        c.addClassServers(value.name);
    for (const std::string& classId : c.subKeys(RootKey::LocalMachine, HelperObjectsKey))
        c.addClassServers(classId);
    for (const std::string& classId : c.subKeys(RootKey::LocalMachine, ExecuteHooksKey))
        c.addClassServers(classId);

    // Taken as written when they resolve to nothing, and with no presence test.
    if (auto dlls = c.readString(RootKey::LocalMachine, WindowsKey, "AppInit_DLLs")) {
        std::string items = *dlls;
        // A trailing comma is appended when missing, so the loop's last find succeeds:
        // "a.dll,b.dll" becomes "a.dll,b.dll," and gives the items "a.dll" and "b.dll"; an empty
        // value becomes "," and gives one empty item.
        if (items.empty() || items.back() != ',') items += ',';
        for (std::size_t start = 0; start < items.size();) {
            const std::size_t comma = items.find(',', start);
            // The item is taken exactly as it stands between commas, spaces included.
            const std::string item = items.substr(start, comma - start);
            const std::string& path = c.resolver().resolve(item);
            c.list.add(path.empty() ? item : path);
            start = comma + 1;
        }
    }

    for (const std::string& subKey : c.subKeys(RootKey::CurrentUser, UninstallKey)) {
        const auto command = c.readString(
            RootKey::CurrentUser, std::string(UninstallKey) + "\\" + subKey, "UninstallString");
        // A missing UninstallString still adds an entry, an empty one since valueOr gives ""; any
        // other read error skips the subkey.
        if (!command && command.error() != WinError::FileNotFound) continue;
        c.list.add(replaceAll(command.valueOr(""), "\"", ""));
    }
    return c.list.take();
}

std::vector<std::string> CollectAutostartFilesInEveryView(Machine& machine, PresenceTest& presence,
                                                          CommandPathResolver& resolver) {
    AutostartList all;
    // On 64-bit Windows the 64-bit view comes first, so its spelling of a path found in both views
    // is the one kept.
    for (RegView view : scanRegistryViews(machine.systemInfo()))
        for (std::string& path :
             CollectAutostartFiles(machine.registry().view(view), presence, resolver))
            all.add(std::move(path));
    return all.take();
}

std::vector<std::string>
BuildSystemSnapshot(Machine& machine, const SnapshotSources& sources, const SnapshotKinds& kinds,
                    RunningProcesses& running, CommandPathResolver& resolver, Files& files,
                    const std::function<void(const std::string&)>& progress,
                    const std::function<void()>& pump, bool* complete) {
    std::set<std::string, CaseBlindLess> lines;
    auto add = [&](const std::string& kind, const std::string& path) {
        // progress runs before the file is hashed, so a status bar shows the path while its MD5 is
        // read.
        if (progress) progress(path);
        lines.insert(snapshotLine(kind, path, files, machine.systemInfo()));
    };
    auto addResolved = [&](const std::string& kind, const std::vector<std::string>& texts) {
        for (const std::string& text : texts) {
            const std::string& path = resolver.resolve(text);
            if (!path.empty()) add(kind, path);
        }
    };

    const std::vector<std::string> processes = running.paths();
    // The flag is set from listFailed before any line is added; the other sources are built either
    // way.
    if (complete != nullptr) *complete = !running.listFailed();
    for (const std::string& path : processes) {
        add("Proc ", path);
        // Pumping after each process lets a repaint or an Abort click through between hashes.
        if (pump) pump();
    }
    addResolved("RegRun ", sources.runValueData);
    addResolved(kinds.startup, sources.startupCommands);
    addResolved(kinds.service, sources.servicePaths);
    addResolved("System.ini ", sources.systemIniItems);
    for (const std::string& path :
         CollectAutostartFilesInEveryView(machine, resolver.presence(), resolver))
        if (!path.empty()) add("Clsid ", path);
    return {lines.begin(), lines.end()};
}

bool AddSnapshotLine(std::vector<std::string>& snapshot, const std::string& line) {
    // The vector must already be sorted by CaseBlindLess, as BuildSystemSnapshot returns it, for
    // lower_bound to find the right place.
    const auto place = std::lower_bound(snapshot.begin(), snapshot.end(), line, CaseBlindLess{});
    // An equal line would sit exactly at the found place, so checking that one element is enough
    // to detect it.
    if (place != snapshot.end() && compareText(*place, line) == 0) return false;
    snapshot.insert(place, line);
    return true;
}

} // namespace vq
