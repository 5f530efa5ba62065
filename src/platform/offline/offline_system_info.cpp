/*
 * Builds the system facts of an offline Windows from its registry. Version numbers come from the
 * CurrentVersion values under SOFTWARE, service pack and product type from SYSTEM, time and date
 * pictures from the user's International key, and folders and variables from an
 * OfflineEnvironment. The environment is read once, on first use under the mutex, and then kept,
 * so every later folder and variable call sees the same snapshot. The small helpers parse numbers
 * from text and find values by name, without case, in a list that readValues() returned.
 */
#include "platform/offline/offline_system_info.h"

#include "base/ansi_text.h"
#include "platform/date_picture.h"
#include "platform/offline/offline_error_text.h"
#include "platform/registry.h"

#include <utility>

namespace vq {

namespace {

const char* const CurrentVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
const char* const ProductOptionsKey = "SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
// Its "CSDVersion" DWORD holds the service pack as major * 256 + minor.
const char* const WindowsControlKey = "SYSTEM\\CurrentControlSet\\Control\\Windows";
const char* const SystemEnvironmentKey =
    "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
const char* const InternationalKey = "Control Panel\\International";

// The leading decimal digits of `text` ("7601", "6.1" gives 6); nullopt
// when it starts with none or the number does not fit.
std::optional<std::uint32_t> leadingNumber(std::string_view text, std::size_t& at) {
    std::uint64_t n = 0;
    const std::size_t start = at;
    // At most ten digits are read, so the 64-bit accumulator cannot overflow. at is left after the
    // last digit read, which lets version() continue at the dot.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 10) {
        n = n * 10 + static_cast<std::uint64_t>(text[at] - '0');
        ++at;
    }
    // Ten digits can exceed 32 bits: 4294967296 is refused here, while 4294967295 is accepted.
    if (at == start || n > 0xFFFFFFFFu) return std::nullopt;
    return static_cast<std::uint32_t>(n);
}

std::optional<std::uint32_t> numberOf(std::string_view text) {
    std::size_t at = 0;
    return leadingNumber(text, at);
}

// Returns the first value whose name matches without case, or nullptr when none does.
const NamedValue* findValue(const std::vector<NamedValue>& values, const char* name) {
    for (const NamedValue& v : values)
        if (sameText(v.name, name)) return &v;
    return nullptr;
}

std::optional<std::string> textIn(const std::vector<NamedValue>& values, const char* name) {
    const NamedValue* v = findValue(values, name);
    if (!v) return std::nullopt;
    // A value of another kind gives nullopt, the same as a missing one.
    return Registry::stringOf(v->value).optional();
}

std::optional<std::uint32_t> dwordIn(const std::vector<NamedValue>& values, const char* name) {
    const NamedValue* v = findValue(values, name);
    if (!v) return std::nullopt;
    return Registry::dwordOf(v->value).optional();
}

} // namespace

OfflineSystemInfo::OfflineSystemInfo(Registry& registry, OfflineProfile profile)
    : registry_(registry), profile_(std::move(profile)) {}

Result<VersionRecord> OfflineSystemInfo::version() {
    auto values = registry_.readValues(RootKey::LocalMachine, CurrentVersionKey);
    if (!values) return values.failure();
    VersionRecord r;
    r.platformId = 2;
    // Windows 10 and later keep "6.3" in CurrentVersion for old programs
    // and the real numbers in DWORDs of their own.
    const auto major = dwordIn(*values, "CurrentMajorVersionNumber");
    const auto minor = dwordIn(*values, "CurrentMinorVersionNumber");
    // Both DWORDs must be present; with only one of them, the text value is used instead.
    if (major && minor) {
        r.majorVersion = *major;
        r.minorVersion = *minor;
    } else {
        const std::string text = textIn(*values, "CurrentVersion").value_or("");
        std::size_t at = 0;
        const auto high = leadingNumber(text, at);
        // The text must be digits, a dot, then digits. "6.1" gives 6 and 1, while "6" or an absent
        // value fails with InvalidData.
        if (!high || at >= text.size() || text[at] != '.') return Failure{WinError::InvalidData};
        ++at;
        const auto low = leadingNumber(text, at);
        if (!low) return Failure{WinError::InvalidData};
        r.majorVersion = *high;
        r.minorVersion = *low;
    }
    auto build = textIn(*values, "CurrentBuildNumber");
    if (!build) build = textIn(*values, "CurrentBuild");
    // A build text that starts with a non-digit, or no build value at all, gives build 0.
    r.buildNumber = build ? numberOf(*build).value_or(0) : 0;
    r.servicePack = textIn(*values, "CSDVersion").value_or("");
    // For example, 0x0100 gives service pack 1.0; without this DWORD both numbers stay at their
    // defaults.
    if (auto pack = registry_.readDWord(RootKey::LocalMachine, WindowsControlKey, "CSDVersion")) {
        r.servicePackMajor = static_cast<std::uint16_t>((*pack >> 8) & 0xFF);
        r.servicePackMinor = static_cast<std::uint16_t>(*pack & 0xFF);
    }
    const std::string product =
        registry_.readString(RootKey::LocalMachine, ProductOptionsKey, "ProductType").valueOr("");
    // Any other ProductType, or none, leaves productType at its default.
    if (sameText(product, "WinNT"))
        r.productType = 1;
    else if (sameText(product, "LanmanNT"))
        r.productType = 2;
    else if (sameText(product, "ServerNT"))
        r.productType = 3;
    return r;
}

std::uint16_t OfflineSystemInfo::nativeArchitecture() {
    const std::string arch =
        registry_.readString(RootKey::LocalMachine, SystemEnvironmentKey, "PROCESSOR_ARCHITECTURE")
            .valueOr("");
    if (sameText(arch, "AMD64")) return ProcessorArch::Amd64;
    if (sameText(arch, "x86")) return ProcessorArch::Intel;
    if (sameText(arch, "IA64")) return ProcessorArch::Ia64;
    // Any other architecture text, or none stored, gives Unknown.
    return ProcessorArch::Unknown;
}

Result<std::string> OfflineSystemInfo::userName() {
    return profile_.name;
}

Result<std::string> OfflineSystemInfo::windowsFolder() {
    return *environment().find("SystemRoot");
}

Result<std::string> OfflineSystemInfo::systemFolder() {
    // Built from SystemRoot rather than read from anywhere, so it is always SystemRoot followed by
    // \system32.
    return *environment().find("SystemRoot") + "\\system32";
}

Result<std::string> OfflineSystemInfo::nativeSystemFolder() {
    // Gives the same path as systemFolder().
    return systemFolder();
}

Result<std::string> OfflineSystemInfo::tempFolder() {
    const OfflineEnvironment& env = environment();
    // The first non-empty variable in this order wins, and the result always ends with a
    // backslash. PathNotFound comes only when all four are missing or empty.
    for (const char* name : {"TMP", "TEMP", "USERPROFILE", "SystemRoot"}) {
        auto value = env.find(name);
        if (value && !value->empty()) return includeTrailingBackslash(*value);
    }
    return Failure{WinError::PathNotFound};
}

std::string OfflineSystemInfo::picture(const char* name, const char* fallback) {
    auto stored = registry_.readString(RootKey::CurrentUser, InternationalKey, name);
    // An empty stored picture counts as missing, so the fallback is used.
    return stored && !stored->empty() ? *stored : std::string(fallback);
}

Result<std::string> OfflineSystemInfo::formatTime(const DateTime& when) {
    return formatDateTimePicture(when, picture("sTimeFormat", "HH:mm:ss"));
}

Result<std::string> OfflineSystemInfo::formatDate(const DateTime& when) {
    return formatDateTimePicture(when, picture("sShortDate", "dd.MM.yyyy"));
}

Result<std::string> OfflineSystemInfo::environmentVariable(const std::string& name) {
    auto value = environment().find(name);
    if (!value) return Failure{WinError::EnvVarNotFound};
    return *value;
}

std::string OfflineSystemInfo::errorText(std::uint32_t code) {
    return windowsErrorText(code);
}

Result<bool> OfflineSystemInfo::elevated() {
    return true;
}

const OfflineEnvironment& OfflineSystemInfo::environment() {
    std::lock_guard lock(mutex_);
    // Read on the first call and kept, so later registry changes are not seen. The lock makes
    // concurrent first calls read it only once, and the returned reference stays valid because
    // environment_ is never reset.
    if (!environment_) environment_ = OfflineEnvironment::read(registry_, profile_);
    return *environment_;
}

} // namespace vq
