/*
 * Implements ShellServices directly on ANSI Win32 calls: the OS version record, file existence and
 * deletion, DWORD values under HKEY_CURRENT_USER, and whether the threat database file can be
 * opened. Each method opens and closes its own handles and reports failure only through its return
 * value.
 */
#pragma once
// The shell's services on the real Windows API: version record, files, the
// current user's registry and the threat database file.

#include "app/message_table.h"
#include "app/shell_services.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

namespace vq {

class Win32ShellServices : public ShellServices {
  public:
    std::optional<WindowsVersionFacts> readWindowsVersion() override {
        OSVERSIONINFOEXA info{};
        info.dwOSVersionInfoSize = sizeof(info); // the 156-byte extended record
        static_assert(sizeof(OSVERSIONINFOEXA) == 156);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        // The extended record is passed through the base type's pointer, and its size field makes
        // the call fill wProductType and the service pack as well. A failed call yields nullopt
        // before any system info is read.
        if (!GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return std::nullopt;
#pragma GCC diagnostic pop
        SYSTEM_INFO system{};
        // GetNativeSystemInfo gives the machine's architecture even to a 32-bit process running
        // under WOW64.
        GetNativeSystemInfo(&system);
        WindowsVersionFacts facts;
        facts.majorVersion = info.dwMajorVersion;
        facts.minorVersion = info.dwMinorVersion;
        facts.platformId = info.dwPlatformId;
        facts.servicePack = info.szCSDVersion;
        facts.productType = info.wProductType;
        facts.processorArchitecture = system.wProcessorArchitecture;
        return facts;
    }

    bool fileExists(const std::string& path) override {
        const DWORD attributes = GetFileAttributesA(path.c_str());
        // A folder counts as absent, and so does any failure to read attributes, not only a
        // missing path.
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    bool deleteFile(const std::string& path) override {
        return DeleteFileA(path.c_str()) != 0;
    }

    DwordRead readUserDword(const std::string& key, const std::string& value) override {
        DwordRead read;
        HKEY handle = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
            return read;
        // keyOpened separates a missing key from a missing value: it is set once the key opens,
        // even if the value is then absent.
        read.keyOpened = true;
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof(data);
        // value is set only for a REG_DWORD of exactly four bytes; a larger value fails the query
        // and any other type leaves it empty.
        if (RegQueryValueExA(handle, value.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data),
                             &size) == ERROR_SUCCESS &&
            type == REG_DWORD && size == sizeof(data))
            read.value = data;
        RegCloseKey(handle);
        return read;
    }

    bool writeUserDword(const std::string& key, const std::string& value,
                        std::uint32_t data) override {
        HKEY handle = nullptr;
        // Creates the key path if missing; false when the key cannot be created or the value
        // cannot be set.
        if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
            return false;
        const DWORD stored = data;
        const bool ok =
            RegSetValueExA(handle, value.c_str(), 0, REG_DWORD,
                           reinterpret_cast<const BYTE*>(&stored), sizeof(stored)) == ERROR_SUCCESS;
        RegCloseKey(handle);
        return ok;
    }

    // Opens the database file so that a missing or locked one is reported;
    // decoding it is the threat-database engine's work and is not wired in
    // this build, so the header reads as unreadable.
    bool loadThreatDatabase(const std::string& path) override {
        // Only reading is shared, so the open fails while another handle holds the file for
        // writing; nothing is read.
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        CloseHandle(file);
        return true;
    }

    std::string databaseVersionLine(const MessageTable& messages) override {
        // Returns entry 2 of the given message table without looking at any file.
        return messages[2];
    }
};

} // namespace vq
