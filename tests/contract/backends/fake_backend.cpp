// The contract suites' backend on the in-memory machine.

#include "contract/contract_backend.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_machine.h"

namespace vq::contract {

namespace {

// All state lives in one in-memory FakeMachine. The constructor creates the scratch folder and the
// fixed scratch key, so both exist before any test uses them.
class FakeBackend : public ContractBackend {
  public:
    FakeBackend() {
        // The name is appended to the temp folder's text directly, with no separator added.
        scratch_ = machine_.systemInfo().tempFolder().value() + "vq-contract";
        machine_.files().addDirectory(scratch_);
        (void)machine_.registry().createKey(RootKey::CurrentUser, key_);
    }

    std::string name() const override { return "fake"; }
    Machine& machine() override { return machine_; }
    std::string scratchFolder() override { return scratch_; }
    std::string scratchKey() override { return key_; }
    std::string scratchClass() override { return "VelqoraContract.1"; }
    bool underWine() const override { return false; }

    bool lockFile(const std::string& path, bool allowRead) override {
        return machine_.files().lock(path, allowRead ? LockMode::ShareRead : LockMode::NoSharing);
    }
    void unlockFile(const std::string& path) override { machine_.files().unlock(path); }

    std::optional<std::uint32_t> startProcess() override {
        // Each call adds a notepad.exe process from the Windows folder, whose parent is the
        // current process id.
        return machine_.processes().add(machine_.systemInfo().windowsFolder().value() +
                                            "\\notepad.exe",
                                        machine_.processes().currentProcessId());
    }

    std::optional<std::uint32_t> startProgramAt(const std::string& path) override {
        // An existing file is never overwritten; the start is refused instead. The explicit length
        // 4 keeps the embedded NUL after the MZ signature, which the plain C-string constructor
        // would cut off.
        if (machine_.files().fileExists(path)) return std::nullopt;
        machine_.files().addFile(path, std::string("MZ\x90\0", 4) + "program");
        return machine_.processes().add(path, machine_.processes().currentProcessId());
    }

    using ContractBackend::installService;
    std::optional<std::string> installService(const std::string& displayName,
                                              const std::string& binaryPath,
                                              const std::vector<std::string>& dependsOn,
                                              std::uint32_t errorControl) override {
        FakeService s;
        // installed_ makes names unique within one backend: VqContract1, then VqContract2, and so
        // on.
        s.keyName = "VqContract" + intToStr(++installed_);
        s.dependsOn = dependsOn;
        s.errorControl = errorControl;
        s.displayName = displayName;
        s.binaryPath = binaryPath;
        s.serviceType = ServiceType::Win32OwnProcess;
        s.startType = StartType::Manual;
        machine_.services().add(s);
        return s.keyName;
    }

  private:
    FakeMachine machine_;
    std::string scratch_;
    std::string key_ = "Software\\VelqoraContract\\1";
    int installed_ = 0;
};

} // namespace

// Each call builds a separate backend with its own fresh machine.
std::unique_ptr<ContractBackend> makeContractBackend() {
    return std::make_unique<FakeBackend>();
}

} // namespace vq::contract
