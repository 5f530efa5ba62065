// The contract suites' backend on the offline machine: a Windows tree on disk
// named by VQ_OFFLINE_TREE (the folder of drive C:) and VQ_OFFLINE_USER (the
// profile whose NTUSER.DAT is HKEY_CURRENT_USER), as
// scripts/offline-tree-from-wine.sh makes one. The machine is writable; its
// state folder is a temporary folder of the backend's own. Scratch places
// are a fresh folder on C: and a fresh key in the user hive. Nothing runs
// on the installation, so no process or service is started, no file is held
// by another program.

#include "contract/contract_backend.h"

#include "base/ansi_text.h"
#include "platform/offline/offline_machine.h"
#include "platform/offline/profile_folders.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace vq::contract {

namespace {

namespace fs = std::filesystem;

// Tests leave a handful of keys; a runaway tree stops the clean-up here.
constexpr int kMaxDepth = 32;
constexpr int kMaxAttempts = 1000;
constexpr char kKeyBase[] = "Software\\VelqoraContract";
constexpr char kTreeVariable[] = "VQ_OFFLINE_TREE";
constexpr char kUserVariable[] = "VQ_OFFLINE_USER";

std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Deletes `key` with everything below it.
void deleteKeyTree(Registry& registry, RootKey root, const std::string& key, int depth) {
    if (depth > kMaxDepth) return;
    for (const std::string& child : registry.subKeys(root, key).valueOr({}))
        deleteKeyTree(registry, root, key + "\\" + child, depth + 1);
    (void)registry.deleteKey(root, key);
}

// The machine's set-up from the environment; a message when it has none.
struct Tree {
    OfflineMachineSetup setup;
    std::string problem;
};

Tree treeFromEnvironment(const std::string& state) {
    Tree t;
    const std::string root = variable(kTreeVariable);
    const std::string user = variable(kUserVariable);
    if (root.empty() || user.empty()) {
        t.problem = std::string("the offline contract tests need a Windows tree: set ") +
                    kTreeVariable + " to its drive C: folder and " + kUserVariable +
                    " to the profile whose NTUSER.DAT is HKEY_CURRENT_USER "
                    "(scripts/offline-tree-from-wine.sh makes one)";
        return t;
    }
    std::error_code ec;
    const fs::path absolute = fs::canonical(root, ec);
    if (ec || !fs::is_directory(absolute)) {
        t.problem = root + " (" + kTreeVariable + ") is no folder";
        return t;
    }
    MountedFiles drive;
    drive.mount('C', absolute.string());
    auto profile = FindProfileFolder(drive, user);
    if (!profile) {
        t.problem = "no profile " + user + " (" + kUserVariable + ") with an NTUSER.DAT in " + root;
        return t;
    }
    // Spelt as the installation's profile list spells it, as the rescue scan does.
    std::vector<ProfileFolder> profiles{*profile};
    {
        OfflineHivePaths software;
        software.software = drive.hostPath(OfflineMachine::SoftwareHive).valueOr("");
        OfflineRegistry registry(software);
        SpellAsProfileList(profiles, registry);
    }
    t.setup.root = absolute.string();
    t.setup.stateFolder = state;
    t.setup.profile = {profiles.front().name, profiles.front().folder};
    t.setup.userHive = profiles.front().hive;
    t.setup.writable = true;
    return t;
}

// A fresh temporary folder of the backend's own, absolute and without links.
std::string makeStateFolder() {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (fs::canonical(base, ec) / "vq-offline-contract-XXXXXX").string();
    if (ec || !::mkdtemp(pattern.data())) return {};
    return pattern;
}

class OfflineBackend : public ContractBackend {
  public:
    OfflineBackend() : state_(makeStateFolder()), tree_(treeFromEnvironment(state_)) {
        if (state_.empty()) tree_.problem = "cannot make a temporary state folder";
        if (!tree_.problem.empty()) {
            ADD_FAILURE() << tree_.problem;
            return;
        }
        machine_ = std::make_unique<OfflineMachine>(tree_.setup);
        for (const std::string& p : machine_->problems())
            ADD_FAILURE() << "offline machine on " << tree_.setup.root << ": " << p;

        const std::string tag = intToStr(static_cast<int>(::getpid())) + "-";
        // The first free name is ours: earlier tests removed theirs. The
        // folder is made through the machine, which keeps what it listed.
        for (int n = 1; n <= kMaxAttempts && scratch_.empty(); ++n) {
            const std::string candidate = "C:\\vq-contract-" + tag + intToStr(n);
            if (machine_->files().createDirectory(candidate)) scratch_ = candidate;
        }
        if (!scratch_.empty()) scratchHost_ = machine_->files().hostPath(scratch_).valueOr("");
        Registry& registry = machine_->registry();
        for (int n = 1; n <= kMaxAttempts && class_.empty(); ++n) {
            const std::string candidate = "VelqoraContract." + tag + intToStr(n);
            if (!registry.keyExists(RootKey::LocalMachine, "Software\\Classes\\" + candidate) &&
                !registry.keyExists(RootKey::CurrentUser, "Software\\Classes\\" + candidate))
                class_ = candidate;
        }
        for (int n = 1; n <= kMaxAttempts && key_.empty(); ++n) {
            const std::string candidate = std::string(kKeyBase) + "\\" + tag + intToStr(n);
            if (registry.keyExists(RootKey::CurrentUser, candidate)) continue;
            if (!registry.createKey(RootKey::CurrentUser, candidate)) break;
            key_ = candidate;
        }
        if (scratch_.empty() || scratchHost_.empty())
            ADD_FAILURE() << "no scratch folder on C: of " << tree_.setup.root;
        if (key_.empty()) ADD_FAILURE() << "no scratch key below HKCU\\" << kKeyBase;
    }

    ~OfflineBackend() override {
        if (machine_) {
            Registry& registry = machine_->registry();
            // Only what exists is deleted: each change rewrites a whole hive.
            for (RootKey root : {RootKey::LocalMachine, RootKey::CurrentUser})
                if (!class_.empty() && registry.keyExists(root, "Software\\Classes\\" + class_))
                    deleteKeyTree(registry, root, "Software\\Classes\\" + class_, 0);
            for (const std::string& name : services_)
                deleteKeyTree(registry, RootKey::LocalMachine, kServicesKey + name, 0);
            if (!key_.empty()) {
                deleteKeyTree(registry, RootKey::CurrentUser, key_, 0);
                // The common parent goes too once no other run uses it.
                if (registry.subKeys(RootKey::CurrentUser, kKeyBase).valueOr({"other"}).empty())
                    (void)registry.deleteKey(RootKey::CurrentUser, kKeyBase);
            }
            machine_.reset();
        }
        std::error_code ec;
        if (!scratchHost_.empty()) fs::remove_all(scratchHost_, ec);
        if (!state_.empty()) fs::remove_all(state_, ec);
    }

    std::string name() const override { return "offline"; }
    Machine& machine() override {
        // Without a tree every test has failed in the constructor already;
        // it ends here instead of using a machine that does not exist.
        if (!machine_) throw std::runtime_error(tree_.problem);
        return *machine_;
    }
    std::string scratchFolder() override { return scratch_; }
    std::string scratchKey() override { return key_; }
    std::string scratchClass() override { return class_; }
    bool underWine() const override { return false; }
    // What an installation that is not running, on a Linux folder, lacks
    // (docs/rescue-scan.md, "Where the offline machine differs").
    bool programsRun() const override { return false; }
    bool keepsShortNames() const override { return false; }
    bool keepsHiddenAndSystem() const override { return false; }
    bool keepsShareModes() const override { return false; }
    bool deletesOnReboot() const override { return false; }
    bool mergesUserClasses() const override { return false; }
    bool protectsSystemFiles() const override { return false; }
    bool readsIcons() const override { return false; }
    bool hasInternet() const override { return false; }

    // No other program runs to hold a file.
    bool lockFile(const std::string&, bool) override { return false; }
    void unlockFile(const std::string&) override {}
    std::optional<std::uint32_t> startProgramAt(const std::string&) override {
        return std::nullopt;
    }

    // The service's key, as an installation's registry holds it.
    using ContractBackend::installService;
    std::optional<std::string> installService(const std::string& displayName,
                                              const std::string& binaryPath,
                                              const std::vector<std::string>& dependsOn,
                                              std::uint32_t errorControl) override {
        if (!machine_) return std::nullopt;
        Registry& registry = machine_->registry();
        const std::string tag = "VqContract" + intToStr(static_cast<int>(::getpid())) + "x";
        for (int n = 1; n <= kMaxAttempts; ++n) {
            const std::string name = tag + intToStr(n);
            const std::string key = kServicesKey + name;
            if (registry.keyExists(RootKey::LocalMachine, key)) continue;
            if (!registry.createKey(RootKey::LocalMachine, key)) return std::nullopt;
            services_.push_back(name);
            const bool written =
                registry.writeDWord(RootKey::LocalMachine, key, "Type", 0x10) &&
                registry.writeDWord(RootKey::LocalMachine, key, "Start", 3) &&
                registry.writeDWord(RootKey::LocalMachine, key, "ErrorControl", errorControl) &&
                registry.writeString(RootKey::LocalMachine, key, "ImagePath", binaryPath,
                                     ValueType::ExpandString) &&
                registry.writeString(RootKey::LocalMachine, key, "DisplayName", displayName) &&
                registry.writeString(RootKey::LocalMachine, key, "ObjectName", "LocalSystem") &&
                (dependsOn.empty() || registry.writeMultiString(RootKey::LocalMachine, key,
                                                                "DependOnService", dependsOn));
            if (!written) return std::nullopt;
            return name;
        }
        return std::nullopt;
    }

  private:
    static inline const std::string kServicesKey = "SYSTEM\\CurrentControlSet\\Services\\";

    std::string state_;
    Tree tree_;
    std::unique_ptr<OfflineMachine> machine_;
    std::string scratch_;
    std::string scratchHost_;
    std::string key_;
    std::string class_;
    std::vector<std::string> services_;
};

} // namespace

std::unique_ptr<ContractBackend> makeContractBackend() {
    return std::make_unique<OfflineBackend>();
}

} // namespace vq::contract
