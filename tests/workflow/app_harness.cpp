#include "workflow/app_harness.h"

#include "app/action_dialog.h"
#include "app/message_table.h"
#include "base/ansi_text.h"

namespace vq::testing {

namespace {

std::string keyOf(const std::string& path) {
    return ansiLowerCase(path);
}

} // namespace

MemoryShellServices::MemoryShellServices() {
    version.platformId = PlatformWindowsNT;
    version.majorVersion = 6;
    version.minorVersion = 1;
    version.productType = ProductWorkstation;
    version.processorArchitecture = ArchitectureAmd64;
}

std::optional<WindowsVersionFacts> MemoryShellServices::readWindowsVersion() {
    ++versionReads;
    if (versionFailures > 0) {
        --versionFailures;
        return std::nullopt;
    }
    return version;
}

bool MemoryShellServices::fileExists(const std::string& path) {
    return files.count(keyOf(path)) != 0;
}

bool MemoryShellServices::deleteFile(const std::string& path) {
    return files.erase(keyOf(path)) != 0;
}

ShellServices::DwordRead MemoryShellServices::readUserDword(const std::string& key,
                                                            const std::string& value) {
    DwordRead read;
    const auto k = userKeys.find(keyOf(key));
    if (k == userKeys.end()) return read;
    read.keyOpened = true;
    const auto v = k->second.find(keyOf(value));
    if (v != k->second.end() && v->second.isDword) read.value = v->second.dword;
    return read;
}

bool MemoryShellServices::writeUserDword(const std::string& key, const std::string& value,
                                         std::uint32_t data) {
    userKeys[keyOf(key)][keyOf(value)] = Value{true, data, {}};
    return true;
}

bool MemoryShellServices::loadThreatDatabase(const std::string& path) {
    const auto f = files.find(keyOf(path));
    if (f == files.end()) return false;
    database = f->second;
    return true;
}

std::string MemoryShellServices::databaseVersionLine(const MessageTable&) {
    const std::size_t end = database.find('\r');
    // An empty database reads as its end marker.
    return end == std::string::npos ? std::string("_end") : database.substr(0, end);
}

void AppHarness::putFile(const std::string& path, const std::string& bytes) {
    machine.files[keyOf(path)] = bytes;
}

void AppHarness::putDatabase(const std::string& header) {
    putFile(DatabasePath, header + "\r\n[Trojan.Test]:evil.exe\r\n_end\r\n");
}

std::optional<std::uint32_t> AppHarness::settingValue() const {
    const auto k = machine.userKeys.find(keyOf(ActionDialogKey));
    if (k == machine.userKeys.end()) return std::nullopt;
    const auto v = k->second.find(ActionDialogValue);
    if (v == k->second.end() || !v->second.isDword) return std::nullopt;
    return v->second.dword;
}

bool AppHarness::settingKeyExists() const {
    return machine.userKeys.count(keyOf(ActionDialogKey)) != 0;
}

void AppHarness::setSettingDword(std::uint32_t value) {
    machine.userKeys[keyOf(ActionDialogKey)][ActionDialogValue] = {true, value, {}};
}

void AppHarness::setSettingString(const std::string& value) {
    machine.userKeys[keyOf(ActionDialogKey)][ActionDialogValue] = {false, 0, value};
}

void AppHarness::deleteSettingValue() {
    machine.userKeys[keyOf(ActionDialogKey)].erase(ActionDialogValue);
}

std::optional<int> AppHarness::startUp(const std::string& exePath) {
    program_ = std::make_unique<Velqora>(machine, ui, exePath);
    return program_->StartUp();
}

} // namespace vq::testing
