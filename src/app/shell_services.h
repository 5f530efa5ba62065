#pragma once
// What the application shell needs from the machine and from the threat
// database, in one narrow interface: start-up and the windows talk to this,
// the program hands in the real machine, tests an in-memory one.

#include "app/windows_version.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vq {

class MessageTable;

class ShellServices {
  public:
    virtual ~ShellServices() = default;

    // One read of the extended version record (156 bytes) with the native
    // processor architecture; nothing when the read fails.
    virtual std::optional<WindowsVersionFacts> readWindowsVersion() = 0;

    virtual bool fileExists(const std::string& path) = 0;
    virtual bool deleteFile(const std::string& path) = 0;

    // HKEY_CURRENT_USER. Reading never creates a key: nothing when the key
    // cannot be opened; a key without a DWORD `value` gives a key with nothing.
    struct DwordRead {
        bool keyOpened = false;
        std::optional<std::uint32_t> value;
    };
    virtual DwordRead readUserDword(const std::string& key, const std::string& value) = 0;
    // Creates the key when needed; false on failure.
    virtual bool writeUserDword(const std::string& key, const std::string& value,
                                std::uint32_t data) = 0;

    // Replaces the threat database in memory by the file; false (and the old
    // content kept) when the file cannot be opened.
    virtual bool loadThreatDatabase(const std::string& path) = 0;
    // The header line of the database in memory ("Error" from the table when
    // it cannot be read).
    virtual std::string databaseVersionLine(const MessageTable& messages) = 0;
};

} // namespace vq
