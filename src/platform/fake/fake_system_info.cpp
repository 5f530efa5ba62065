#include "platform/fake/fake_system_info.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_clock.h"
#include "platform/win_error.h"

#include <utility>

namespace vq {

namespace {

const char* const DayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                "Thursday", "Friday", "Saturday"};
const char* const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};

std::string padded(int value, std::size_t width) {
    std::string s = std::to_string(value);
    while (s.size() < width)
        s.insert(s.begin(), '0');
    return s;
}

} // namespace

std::string formatDateTimePicture(const DateTime& w, const std::string& picture) {
    std::string out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        if (c == '\'') {
            std::size_t j = i + 1;
            while (j < picture.size()) {
                if (picture[j] == '\'') {
                    if (j + 1 < picture.size() && picture[j + 1] == '\'') {
                        out += '\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out += picture[j++];
            }
            i = j + 1;
            continue;
        }
        std::size_t n = 1;
        while (i + n < picture.size() && picture[i + n] == c)
            ++n;
        const int month = w.month >= 1 && w.month <= 12 ? w.month : 1;
        switch (c) {
        case 'h':
            out += padded((w.hour % 12) ? w.hour % 12 : 12, n >= 2 ? 2 : 1);
            break;
        case 'H':
            out += padded(w.hour, n >= 2 ? 2 : 1);
            break;
        case 'm':
            out += padded(w.minute, n >= 2 ? 2 : 1);
            break;
        case 's':
            out += padded(w.second, n >= 2 ? 2 : 1);
            break;
        case 't':
            out += n >= 2 ? (w.hour < 12 ? "AM" : "PM") : (w.hour < 12 ? "A" : "P");
            break;
        case 'd':
            if (n <= 2)
                out += padded(w.day, n);
            else if (n == 3)
                out += std::string(DayNames[dayOfWeek(w.year, month, w.day)]).substr(0, 3);
            else
                out += DayNames[dayOfWeek(w.year, month, w.day)];
            break;
        case 'M':
            if (n <= 2)
                out += padded(w.month, n);
            else if (n == 3)
                out += std::string(MonthNames[month - 1]).substr(0, 3);
            else
                out += MonthNames[month - 1];
            break;
        case 'y':
            if (n <= 2)
                out += padded(w.year % 100, n);
            else
                out += padded(w.year, 4);
            break;
        case 'g':
            out += "A.D.";
            break;
        default:
            out.append(n, c);
            break;
        }
        i += n;
    }
    return out;
}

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
    ++reads_;
    if (failReads_ > 0) {
        --failReads_;
        return Failure{WinError::InvalidParameter};
    }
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
    const std::string key = asciiUpperCase(name);
    // Windows keeps its folder in the environment as well.
    if (key == "WINDIR" || key == "SYSTEMROOT") return windows_;
    const auto found = environment_.find(key);
    if (found == environment_.end()) return Failure{WinError::EnvVarNotFound};
    return found->second;
}

void FakeSystemInfo::setEnvironmentVariable(const std::string& name,
                                            std::optional<std::string> value) {
    std::lock_guard lock(mutex_);
    if (value)
        environment_[asciiUpperCase(name)] = std::move(*value);
    else
        environment_.erase(asciiUpperCase(name));
}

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
