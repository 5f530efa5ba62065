/*
 * Simulates version, folder, user, environment, elevation and formatting queries for tests. Each
 * getter and setter takes the one mutex, so tests can change values while the code under test
 * reads them. A new instance reports the XP SP3 record on an Intel processor. version() counts
 * every read and can fail a set number of times, or on every read when no record is set.
 */
#include "platform/fake/fake_system_info.h"

#include "base/ansi_text.h"
#include "platform/win_error.h"

#include <utility>

namespace vq {

// The default record of a new FakeSystemInfo.
VersionRecord windowsXpSp3() {
    VersionRecord r;
    r.majorVersion = 5;
    r.minorVersion = 1;
    r.buildNumber = 2600;
    r.platformId = 2;
    r.servicePack = "Service Pack 3";
    r.servicePackMajor = 3;
    r.servicePackMinor = 0;
    r.suiteMask = 0x100; // single user terminal services
    r.productType = 1;
    return r;
}

VersionRecord windows7Sp1() {
    VersionRecord r;
    r.majorVersion = 6;
    r.minorVersion = 1;
    r.buildNumber = 7601;
    r.platformId = 2;
    r.servicePack = "Service Pack 1";
    r.servicePackMajor = 1;
    r.servicePackMinor = 0;
    r.suiteMask = 0x100;
    r.productType = 1;
    return r;
}

FakeSystemInfo::FakeSystemInfo() : version_(windowsXpSp3()), arch_(ProcessorArch::Intel) {}

Result<VersionRecord> FakeSystemInfo::version() {
    std::lock_guard lock(mutex_);
    // Counted before the failure check. After failVersionReads(2), three calls give two
    // InvalidParameter failures and then the record, and versionReads() is 3.
    ++reads_;
    if (failReads_ > 0) {
        --failReads_;
        return Failure{WinError::InvalidParameter};
    }
    // setVersion(std::nullopt) makes every read fail.
    if (!version_) return Failure{WinError::InvalidParameter};
    return *version_;
}

std::uint16_t FakeSystemInfo::nativeArchitecture() {
    std::lock_guard lock(mutex_);
    return arch_;
}

Result<std::string> FakeSystemInfo::userName() {
    std::lock_guard lock(mutex_);
    return user_;
}

Result<std::string> FakeSystemInfo::windowsFolder() {
    std::lock_guard lock(mutex_);
    return windows_;
}

Result<std::string> FakeSystemInfo::systemFolder() {
    std::lock_guard lock(mutex_);
    return system_;
}

Result<std::string> FakeSystemInfo::nativeSystemFolder() {
    std::lock_guard lock(mutex_);
    // A WOW64 program sees the native folder through Sysnative: windows_ "C:\WINDOWS" gives
    // "C:\WINDOWS\Sysnative".
    return wow64_ ? windows_ + "\\Sysnative" : system_;
}

void FakeSystemInfo::setWow64Program(bool wow64) {
    std::lock_guard lock(mutex_);
    wow64_ = wow64;
}

Result<std::string> FakeSystemInfo::tempFolder() {
    std::lock_guard lock(mutex_);
    return temp_;
}

Result<std::string> FakeSystemInfo::formatTime(const DateTime& when) {
    std::lock_guard lock(mutex_);
    return formatDateTimePicture(when, timeFormat_);
}

Result<std::string> FakeSystemInfo::formatDate(const DateTime& when) {
    std::lock_guard lock(mutex_);
    return formatDateTimePicture(when, dateFormat_);
}

void FakeSystemInfo::setVersion(std::optional<VersionRecord> record) {
    std::lock_guard lock(mutex_);
    version_ = record;
}

void FakeSystemInfo::failVersionReads(int count) {
    std::lock_guard lock(mutex_);
    // Replaces the remaining count rather than adding to it.
    failReads_ = count;
}

int FakeSystemInfo::versionReads() {
    std::lock_guard lock(mutex_);
    return reads_;
}

void FakeSystemInfo::setNativeArchitecture(std::uint16_t arch) {
    std::lock_guard lock(mutex_);
    arch_ = arch;
}

void FakeSystemInfo::setUserName(const std::string& name) {
    std::lock_guard lock(mutex_);
    user_ = name;
}

void FakeSystemInfo::setWindowsFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    windows_ = path;
}

void FakeSystemInfo::setSystemFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    system_ = path;
}

void FakeSystemInfo::setTempFolder(const std::string& path) {
    std::lock_guard lock(mutex_);
    temp_ = path;
}

void FakeSystemInfo::setTimeFormat(const std::string& picture) {
    std::lock_guard lock(mutex_);
    timeFormat_ = picture;
}

void FakeSystemInfo::setDateFormat(const std::string& picture) {
    std::lock_guard lock(mutex_);
    dateFormat_ = picture;
}

Result<std::string> FakeSystemInfo::environmentVariable(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Names compare by ASCII upper case, so "windir" and "WinDir" match.
    const std::string key = asciiUpperCase(name);
    // Windows keeps its folder in the environment as well.
    if (key == "WINDIR" || key == "SYSTEMROOT") return windows_;
    // The check above comes first, so values set for WINDIR or SYSTEMROOT are never returned.
    const auto found = environment_.find(key);
    if (found == environment_.end()) return Failure{WinError::EnvVarNotFound};
    return found->second;
}

void FakeSystemInfo::setEnvironmentVariable(const std::string& name,
                                            std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    // std::nullopt removes the variable.
    if (value)
        environment_[asciiUpperCase(name)] = std::move(*value);
    else
        environment_.erase(asciiUpperCase(name));
}

// Reads no state, so it takes no lock. Codes not listed give an empty string.
std::string FakeSystemInfo::errorText(std::uint32_t code) {
    switch (code) {
    case WinError::FileNotFound:
        return "The system cannot find the file specified.";
    case WinError::AccessDenied:
        return "Access is denied.";
    case WinError::BadExeFormat:
        return "%1 is not a valid Win32 application.";
    default:
        return "";
    }
}

Result<bool> FakeSystemInfo::elevated() {
    std::lock_guard lock(mutex_);
    return elevated_;
}

void FakeSystemInfo::setElevated(bool elevated) {
    std::lock_guard lock(mutex_);
    elevated_ = elevated;
}

} // namespace vq
