/*
 * Answers facts about the running Windows from kernel32 and advapi32; each method stands alone and
 * no state is shared. Text of unknown length goes through growingText or, for the locale formats,
 * through formatted, which asks for the size before filling the string. GetNativeSystemInfo and
 * IsWow64Process are looked up at run time because older systems lack them. elevated falls back to
 * administrator membership where the token has no elevation field.
 */
#include "platform/win32/win32_system_info.h"

#include "platform/win32/growing_text.h"
#include "platform/win32/last_error.h"
#include "platform/win32/proc_address.h"
#include "platform/win32/scoped_handle.h"

#include <windows.h>

#include <lmcons.h>

namespace vq {

namespace {

// GetVersionExA fills the extended fields only when the size field names this larger record, so
// the size set below must be exactly this one.
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "the extended version record is 156 bytes");

SYSTEMTIME toSystemTime(const DateTime& when) {
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(when.year);
    st.wMonth = static_cast<WORD>(when.month);
    st.wDay = static_cast<WORD>(when.day);
    st.wHour = static_cast<WORD>(when.hour);
    st.wMinute = static_cast<WORD>(when.minute);
    st.wSecond = static_cast<WORD>(when.second);
    st.wMilliseconds = static_cast<WORD>(when.millisecond);
    return st;
}

// GetTimeFormatA and GetDateFormatA answer the size they need (NUL
// included) when asked with no buffer.
template <typename Format> Result<std::string> formatted(Format format) {
    // Example: a time such as "09:05:00" needs 9, eight characters and the NUL; the second call
    // also answers 9, and the resize drops the NUL to leave 8 characters.
    const int needed = format(nullptr, 0);
    if (needed <= 0) return lastFailure();
    std::string text(static_cast<std::size_t>(needed), '\0');
    const int length = format(text.data(), needed);
    if (length <= 0) return lastFailure();
    text.resize(static_cast<std::size_t>(length - 1));
    return text;
}

} // namespace

Result<VersionRecord> Win32SystemInfo::version() {
    OSVERSIONINFOEXA info{};
    info.dwOSVersionInfoSize = sizeof(info);
    // The cast holds because the extended record begins with the plain one.
    if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return lastFailure();
    VersionRecord r;
    r.majorVersion = info.dwMajorVersion;
    r.minorVersion = info.dwMinorVersion;
    r.buildNumber = info.dwBuildNumber;
    r.platformId = info.dwPlatformId;
    // The service pack text ends at its first NUL, bounded by the array so an unterminated field
    // is not read past its end.
    std::size_t n = 0;
    while (n < sizeof(info.szCSDVersion) && info.szCSDVersion[n] != '\0')
        ++n;
    r.servicePack.assign(info.szCSDVersion, n);
    r.servicePackMajor = info.wServicePackMajor;
    r.servicePackMinor = info.wServicePackMinor;
    r.suiteMask = info.wSuiteMask;
    r.productType = info.wProductType;
    return r;
}

std::uint16_t Win32SystemInfo::nativeArchitecture() {
    using NativeInfoFn = void(WINAPI*)(LPSYSTEM_INFO);
    // A 32-bit program on 64-bit Windows sees the emulated processor through
    // GetSystemInfo; systems before XP have no GetNativeSystemInfo.
    auto native =
        procAddress<NativeInfoFn>(GetModuleHandleA("kernel32.dll"), "GetNativeSystemInfo");
    SYSTEM_INFO info{};
    if (native)
        native(&info);
    else
        GetSystemInfo(&info);
    return info.wProcessorArchitecture;
}

Result<std::string> Win32SystemInfo::userName() {
    DWORD size = UNLEN + 1;
    // The first buffer is UNLEN + 1, the longest name plus its NUL. On ERROR_INSUFFICIENT_BUFFER
    // the call sets length to the size it needs, and that becomes the next buffer. Any other
    // error, or a length that did not grow, ends the loop; at most four rounds are tried.
    for (int round = 0; round < 4; ++round) {
        std::string name(size, '\0');
        DWORD length = size;
        if (GetUserNameA(name.data(), &length)) {
            // The length counts the NUL.
            name.resize(length > 0 ? length - 1 : 0);
            return name;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_INSUFFICIENT_BUFFER || length <= size) return Failure{error};
        size = length;
    }
    return Failure{ERROR_INSUFFICIENT_BUFFER};
}

Result<std::string> Win32SystemInfo::windowsFolder() {
    return growingText([](char* buffer, DWORD size) { return GetWindowsDirectoryA(buffer, size); });
}

Result<std::string> Win32SystemInfo::systemFolder() {
    return growingText([](char* buffer, DWORD size) { return GetSystemDirectoryA(buffer, size); });
}

Result<std::string> Win32SystemInfo::nativeSystemFolder() {
    using IsWow64ProcessFn = BOOL(WINAPI*)(HANDLE, PBOOL);
    auto isWow64 =
        procAddress<IsWow64ProcessFn>(GetModuleHandleA("kernel32.dll"), "IsWow64Process");
    // Only a 32-bit process under WOW64 has its system folder redirected. Where IsWow64Process is
    // missing, fails or answers false, the plain system folder is given.
    BOOL wow64 = FALSE;
    if (!isWow64 || !isWow64(GetCurrentProcess(), &wow64) || !wow64) return systemFolder();
    auto windows = windowsFolder();
    if (!windows) return windows.failure();
    // Example: with the Windows folder C:\Windows this is C:\Windows\Sysnative, used only when it
    // exists as a folder.
    const std::string sysnative = *windows + "\\Sysnative";
    const DWORD attributes = GetFileAttributesA(sysnative.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return systemFolder();
    return sysnative;
}

Result<std::string> Win32SystemInfo::tempFolder() {
    // GetTempPathA takes the size before the buffer; the lambda swaps them into the (buffer, size)
    // order that growingText is given.
    return growingText([](char* buffer, DWORD size) { return GetTempPathA(size, buffer); });
}

Result<std::string> Win32SystemInfo::formatTime(const DateTime& when) {
    const SYSTEMTIME st = toSystemTime(when);
    return formatted([&](char* buffer, int size) {
        return GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buffer, size);
    });
}

Result<std::string> Win32SystemInfo::formatDate(const DateTime& when) {
    const SYSTEMTIME st = toSystemTime(when);
    return formatted([&](char* buffer, int size) {
        return GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, buffer, size);
    });
}

Result<std::string> Win32SystemInfo::environmentVariable(const std::string& name) {
    return growingText([&name](char* buffer, DWORD size) {
        return GetEnvironmentVariableA(name.c_str(), buffer, size);
    });
}

std::string Win32SystemInfo::errorText(std::uint32_t code) {
    // An unknown code leaves length 0 and the answer empty. The length is clamped to the buffer,
    // and any trailing CR and LF are cut off.
    char text[1024] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    std::string message(text, length < sizeof text ? length : sizeof text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return message;
}

Result<bool> Win32SystemInfo::elevated() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return lastFailure();
    ScopedHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    // On success the flag answers directly; when the call fails, because the field does not exist
    // before Vista, the code falls through to the group check.
    if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size))
        return elevation.TokenIsElevated != 0;
    // Before Vista there is no elevation: administrators have their rights.
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0,
                                  0, 0, 0, 0, 0, &administrators))
        return lastFailure();
    BOOL member = FALSE;
    // A null token checks the caller's own token. The SID is freed before the result is looked at,
    // so both ways out release it.
    const BOOL checked = CheckTokenMembership(nullptr, administrators, &member);
    FreeSid(administrators);
    if (!checked) return lastFailure();
    return member != FALSE;
}

} // namespace vq
