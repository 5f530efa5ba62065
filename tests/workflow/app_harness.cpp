/*
 * Sets up the fake machine the program runs on: Windows version, files, the threat database and
 * the registry value behind the start-up action dialog, then builds and starts the program on it.
 * The program is created only in startUp, so every put and set call must come first to be seen by
 * start-up. The setting helpers throw when the fake registry refuses, so a test never goes on from
 * a state it failed to arrange.
 */
#include "workflow/app_harness.h"

#include "app/action_dialog.h"
#include "engine/threat_database.h"

#include <stdexcept>

namespace vq::testing {

// Each harness starts as Windows 7 SP1 on AMD64; tests that need another system call
// setWindowsVersion before startUp.
AppHarness::AppHarness() {
    // A supported system unless a test says otherwise.
    setWindowsVersion(windows7Sp1(), ProcessorArch::Amd64);
}

void AppHarness::setWindowsVersion(const VersionRecord& record, std::uint16_t architecture) {
    machine.systemInfo().setVersion(record);
    machine.systemInfo().setNativeArchitecture(architecture);
}

void AppHarness::putFile(const std::string& path, const std::string& bytes) {
    machine.files().addFile(path, bytes);
}

// The header must be exactly DatabaseHeaderWidth characters; it is followed by one record and the
// end marker, each line ending in CRLF, and the encoded bytes are stored at DatabasePath.
void AppHarness::putDatabase(const std::string& header, bool compressed) {
    if (header.size() != DatabaseHeaderWidth)
        throw std::invalid_argument("database header must be 33 characters: " + header);
    const std::string text = header + "\r\n[Trojan.Test]:evil.exe\r\n_end\r\n";
    const std::optional<std::string> bytes = EncodeDatabaseFile(text, compressed);
    if (!bytes) throw std::runtime_error("database could not be encoded");
    putFile(DatabasePath, *bytes);
}

// Yields nullopt whenever the DWORD read fails, for instance when the key or the value is absent.
std::optional<std::uint32_t> AppHarness::settingValue() {
    return machine.registry()
        .readDWord(RootKey::CurrentUser, ActionDialogKey, ActionDialogValue)
        .optional();
}

bool AppHarness::settingKeyExists() {
    return machine.registry().keyExists(RootKey::CurrentUser, ActionDialogKey);
}

void AppHarness::setSettingDword(std::uint32_t value) {
    if (!machine.registry().writeDWord(RootKey::CurrentUser, ActionDialogKey, ActionDialogValue,
                                       value))
        throw std::runtime_error("the setting could not be written");
}

void AppHarness::setSettingString(const std::string& value) {
    if (!machine.registry().writeString(RootKey::CurrentUser, ActionDialogKey, ActionDialogValue,
                                        value))
        throw std::runtime_error("the setting could not be written");
}

void AppHarness::deleteSettingValue() {
    if (!machine.registry().deleteValue(RootKey::CurrentUser, ActionDialogKey, ActionDialogValue))
        throw std::runtime_error("the setting could not be deleted");
}

// find returns a copy, so the edited record is passed back through add; clearing exeName while
// setting path makes exePath the image of the current process. A second call replaces the earlier
// program.
std::optional<int> AppHarness::startUp(const std::string& exePath) {
    // The program runs from `exePath`: the current process's image.
    FakeProcesses& processes = machine.processes();
    if (std::optional<FakeProcess> self = processes.find(processes.currentProcessId())) {
        self->path = exePath;
        self->exeName.clear();
        processes.add(*self);
    }
    program_ = std::make_unique<Velqora>(machine, ui, exePath);
    return program_->startUp();
}

} // namespace vq::testing
