#pragma once
// The picture of everything that runs or starts by itself, taken before each
// quick scan: one line per item, kind word + path + "[" + MD5 + "][" + size +
// "]", sorted. The scan finds hash-only entries in it, the name heuristics
// read it, the log upload sends it.

#include <functional>
#include <string>
#include <vector>

namespace vq {

class CommandPathResolver;
class Files;
class Machine;
class PresenceTest;
class Registry;
class RunningProcesses;

// What the windows listed last, handed in by the caller (the engine cannot
// read windows); each text is resolved with ResolveCommandPath.
struct SnapshotSources {
    std::vector<std::string> runValueData;    // the Startup files page's value data ("RegRun ")
    std::vector<std::string> startupCommands; // the startup-folder list, column Command
    std::vector<std::string> servicePaths;    // the services list, column Path
    std::vector<std::string> systemIniItems;  // the System.ini autostart lines ("System.ini ")
};

// The files registered in the COM and shell autostart locations of one
// registry, in the order of the locations, each once (letter case aside):
//   HKLM ...\Windows NT\CurrentVersion\Windows, every string value;
//   the class ids of ShellServiceObjectDelayLoad (value data),
//   SharedTaskScheduler (value names), Browser Helper Objects and
//   ShellExecuteHooks (subkey names), through their InProcServer32 and
//   LocalServer32 keys; every value of each Winlogon\Notify subkey;
//   (only files that are present, so far)
//   the AppInit_DLLs items as resolved or as written;
//   every UninstallString of the user's Uninstall key, without quotes.
std::vector<std::string> CollectAutostartFiles(Registry& registry, PresenceTest& presence,
                                               CommandPathResolver& resolver);

// The same for every registry a scan reads (both on 64-bit Windows), each
// file once.
std::vector<std::string> CollectAutostartFilesInEveryView(Machine& machine, PresenceTest& presence,
                                                          CommandPathResolver& resolver);

// The kind word of a snapshot line by source.
struct SnapshotKinds {
    std::string startup = "Startup "; // Msg::StartupKind
    std::string service = "Service "; // Msg::ServiceKind
};

// Builds the snapshot: "Proc " for running programs, "RegRun " for Run
// values, the two message kinds for startup-folder items and services,
// "System.ini " and "Clsid " for the autostart locations. Texts that resolve
// to nothing are left out. Sorted without regard to case; a line equal to
// one already there is dropped. `progress` gets each line's path (status
// bars), `pump` runs per running program. `complete`, when given, is set
// false when the running programs could not be listed (the rest is built).
std::vector<std::string>
BuildSystemSnapshot(Machine& machine, const SnapshotSources& sources, const SnapshotKinds& kinds,
                    RunningProcesses& running, CommandPathResolver& resolver, Files& files,
                    const std::function<void(const std::string&)>& progress,
                    const std::function<void()>& pump, bool* complete = nullptr);

// Puts `line` into a snapshot in its sorted place (without regard to case);
// false, leaving it alone, when an equal line is there.
bool AddSnapshotLine(std::vector<std::string>& snapshot, const std::string& line);

} // namespace vq
