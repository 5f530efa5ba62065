/*
 * Runs the console scan against a Windows installation mounted on Linux. parse splits the
 * arguments into the rescue options and the list passed on to the console scan, turning --db and
 * --report paths into drive Z: paths. RunRescueScan checks the root, prepares the state folder,
 * mounts the root as drive C and picks the profiles. Each profile gets its own OfflineMachine and
 * console scan through runOn. With several profiles, the outputs are captured and joined under
 * PROFILE lines or inside one JSON document, and the exit code is the worst of them.
 */
#include "rescue/rescue_scan.h"

#include "app/console_help.h"
#include "app/console_scan.h"
#include "app/json_text.h"
#include "platform/offline/offline_machine.h"
#include "platform/offline/profile_folders.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <system_error>

namespace vq {

namespace {

namespace fs = std::filesystem;

constexpr const char* RescueUsage =
    "usage: vlqscan --offline ROOT [--state DIR] [--user NAME] [scan options]\n"
    "  ROOT   the folder where the Windows system drive is mounted\n"
    "  --state DIR   the run's own folder: quarantine, ignore lists, backups\n"
    "                (default: offline-state beside the program)\n"
    "  --user NAME   scan this profile only (default: every profile under Users)\n";

// The program's data the console scan reads from its own folder.
constexpr const char* ProgramData[] = {"files.dat", "RegBase.rgk"};

struct RescueOptions {
    std::string root;
    std::string state;
    std::string user;
    std::vector<std::string> scanArgs; // for the console scan, paths on drive Z:
    bool help = false;
    bool version = false;
    bool json = false;
    bool report = false;
    bool noScan = false; // --restore / --quarantine-list
};

// An absolute Linux path without links in the part that exists.
std::string hostAbsolute(const std::string& path) {
    std::error_code ec;
    // weakly_canonical resolves links only in the part that exists; if either step fails, the
    // lexically normalised absolute path is given instead.
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? fs::absolute(path).lexically_normal().string() : p.string();
}

std::optional<RescueOptions> parse(const std::vector<std::string>& args, std::ostream& err) {
    RescueOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty next argument counts as no value, so "--state ''" is refused rather than taken.
        const bool hasValue = i + 1 < args.size() && !args[i + 1].empty();
        if (a == "--offline" || a == "--state" || a == "--user") {
            if (!hasValue) {
                err << "vlqscan: " << a << " needs a value\n" << RescueUsage;
                return std::nullopt;
            }
            const std::string& value = args[++i];
            (a == "--offline" ? o.root : a == "--state" ? o.state : o.user) = value;
        } else if ((a == "--db" || a == "--report") && hasValue) {
            o.report = o.report || a == "--report";
            o.scanArgs.push_back(a);
            o.scanArgs.push_back(HostPathOnDriveZ(hostAbsolute(args[++i])));
        } else if (a == "--update") {
            err << "vlqscan: --update is not offered for an offline installation\n";
            return std::nullopt;
        } else {
            o.help = o.help || a == "--help";
            o.version = o.version || a == "--version";
            o.json = o.json || a == "--json";
            o.noScan = o.noScan || a == "--restore" || a == "--quarantine-list";
            o.scanArgs.push_back(a);
        }
    }
    // --help and --version need no root.
    if (o.root.empty() && !o.help && !o.version) {
        err << "vlqscan: this build scans a Windows installation that is not running: "
               "--offline ROOT is needed\n"
            << RescueUsage;
        return std::nullopt;
    }
    return o;
}

// Refreshes the program's data in the state folder from the program's
// folder; false with a message when the state folder cannot be prepared.
bool prepareState(const std::string& state, const std::string& programFolder, std::ostream& err) {
    std::error_code ec;
    fs::create_directories(state, ec);
    if (ec || !fs::is_directory(state)) {
        err << "vlqscan: cannot create the state folder " << state << ": " << ec.message() << '\n';
        return false;
    }
    // A file missing from the program's folder is skipped. Each copy goes to name.new and is then
    // renamed over the old file, so a failed copy leaves the previous data in place, and the .new
    // file is removed.
    for (const char* name : ProgramData) {
        const fs::path from = fs::path(programFolder) / name;
        if (!fs::is_regular_file(from)) continue;
        const fs::path to = fs::path(state) / name;
        const fs::path temp = fs::path(state) / (std::string(name) + ".new");
        fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
        if (!ec) fs::rename(temp, to, ec);
        if (ec) {
            err << "vlqscan: cannot copy " << from.string()
                << " into the state folder: " << ec.message() << '\n';
            fs::remove(temp, ec);
            return false;
        }
    }
    return true;
}

int worse(int a, int b) {
    // An error outweighs every other code; otherwise the larger of the two codes wins.
    if (a == ConsoleScanError || b == ConsoleScanError) return ConsoleScanError;
    return std::max(a, b);
}

int runOn(const RescueOptions& o, const std::string& state, const ProfileFolder* profile,
          std::ostream& out, std::ostream& err, bool progress) {
    // Each run builds its own OfflineMachine; without a profile, no user hive is set.
    OfflineMachineSetup setup;
    setup.root = o.root;
    setup.stateFolder = state;
    if (profile) {
        setup.profile = {profile->name, profile->folder};
        setup.userHive = profile->hive;
    }
    // Only a fix or a restore changes the installation's registry.
    for (const std::string& a : o.scanArgs)
        if (a == "--fix" || a == "--fix-suspicious" || a == "--restore") setup.writable = true;
    OfflineMachine machine(setup);
    // Problems met while opening the machine are reported, but they do not stop the scan.
    for (const std::string& p : machine.problems())
        err << "vlqscan: " << p << "; the scan goes on without it\n";
    return RunConsoleScan(machine, o.scanArgs, out, err, progress);
}

} // namespace

int RunRescueScan(const std::vector<std::string>& args, const std::string& programFolder,
                  std::ostream& out, std::ostream& err, bool progress) {
    const std::optional<RescueOptions> o = parse(args, err);
    if (!o) return ConsoleScanError;
    // --help prints the rescue usage before the console help; help or version end here with a
    // clean code.
    if (o->help) out << RescueUsage << '\n';
    if (o->help || o->version) {
        out << (o->help ? std::string(ConsoleHelpText()) : ConsoleVersionLine() + '\n');
        out.flush();
        return ConsoleScanClean;
    }
    std::error_code ec;
    // The root is checked before hostAbsolute, so a missing root is reported under the name given.
    if (!fs::is_directory(o->root, ec)) {
        err << "vlqscan: " << o->root << " is no folder\n";
        return ConsoleScanError;
    }
    const std::string root = hostAbsolute(o->root);
    const std::string state =
        hostAbsolute(o->state.empty() ? programFolder + "/offline-state" : o->state);
    // A prefix test on root plus a slash: for root /mnt/win, /mnt/win/state matches and
    // /mnt/winstate does not. A state folder on the scanned disk only draws a warning.
    if (state == root || state.rfind(root + "/", 0) == 0)
        err << "vlqscan: the state folder " << state << " is on the scanned disk\n";
    if (!prepareState(state, programFolder, err)) return ConsoleScanError;

    MountedFiles drive;
    // The root becomes drive C, so the profile and hive lookups below use Windows paths.
    drive.mount('C', root);
    if (!drive.directoryExists("C:\\Windows")) {
        err << "vlqscan: " << root << " holds no Windows installation (no Windows folder)\n";
        return ConsoleScanError;
    }
    std::vector<ProfileFolder> profiles;
    if (!o->user.empty()) {
        auto one = FindProfileFolder(drive, o->user);
        if (!one) {
            err << "vlqscan: no profile " << o->user << " with a user hive under C:\\Users\n";
            return ConsoleScanError;
        }
        profiles.push_back(*one);
    } else if (auto all = ListProfileFolders(drive); all) {
        profiles = *all;
    } else {
        err << "vlqscan: cannot list the profiles (error " << all.error() << ")\n";
        return ConsoleScanError;
    }
    {
        // Spelt as Windows gives the folders to programs, so the alerts read alike.
        OfflineHivePaths software;
        software.software = drive.hostPath(OfflineMachine::SoftwareHive).valueOr("");
        // The registry is opened on the software hive only and is gone at the end of the block,
        // before any scan starts.
        OfflineRegistry registry(software);
        SpellAsProfileList(profiles, registry);
    }
    if (profiles.empty())
        err << "vlqscan: no user profile found: the scan looks at the machine's part only\n";
    err << "vlqscan: the installation is not running: the checks of running programs find "
           "nothing\n";

    // No profile, one profile, or a run that only restores or lists the quarantine writes straight
    // to out; with no profile the scan gets a null profile.
    if (profiles.size() <= 1 || o->noScan)
        return runOn(*o, state, profiles.empty() ? nullptr : &profiles.front(), out, err, progress);
    if (o->report) {
        err << "vlqscan: --report writes one profile: name it with --user\n";
        return ConsoleScanError;
    }
    int code = ConsoleScanClean;
    if (o->json) out << "{\"profiles\": [";
    for (std::size_t i = 0; i < profiles.size(); ++i) {
        const ProfileFolder& p = profiles[i];
        // Each scan writes to its own buffer, so its output can be wrapped before it reaches out.
        std::ostringstream scan;
        code = worse(code, runOn(*o, state, &p, scan, err, progress));
        std::string text = scan.str();
        if (o->json) {
            // Trailing line ends are cut so the scan's JSON document sits inside the array. The
            // first entry starts after a newline, later ones after a comma and a newline.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            out << (i ? ",\n" : "\n") << "{\"name\": " << JsonString(p.name)
                << ", \"folder\": " << JsonString(p.folder) << ", \"scan\": " << text << '}';
        } else {
            out << "PROFILE\t" << p.name << '\t' << p.folder << '\n' << text;
        }
    }
    if (o->json) out << "\n]}\n";
    out.flush();
    return code;
}

} // namespace vq
