#pragma once
// Values and small helpers that many test files name alike, defined once:
// the test files of a program are compiled several to one translation unit,
// where two definitions of one name clash. A file takes what it uses with a
// using-declaration, which may repeat.

#include "engine/database_cipher.h"
#include "platform/registry.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>

namespace vq::test {

inline constexpr RootKey HKLM = RootKey::LocalMachine;
inline const std::string RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
// The program's folder on the fake machine, with its trailing backslash.
inline const std::string ProgramFolder = "C:\\Program Files\\Velqora Pro\\";
inline const std::string Profile = "C:\\Documents and Settings\\User";
inline const std::string EvilFile = "C:\\WINDOWS\\system32\\evil.exe";
inline const std::string EvilMd5 = "0c7949af37a1afb72d0cb9678fa49279"; // of "evil content"

// The first line of a database file as the tests' databases write it.
inline const std::string DatabaseHeader = "Database of 12.03.2014           ";
// A coded database file of `lines`, with its header and end line.
inline std::string databaseOf(std::initializer_list<std::string_view> lines) {
    std::string text = DatabaseHeader + "\r\n";
    for (std::string_view line : lines)
        text.append(line).append("\r\n");
    return CipherText(text + "_end\r\n");
}

inline constexpr const char* FixPrompt = "Do you wish to fix selected alerts?";
inline constexpr const char* AddPrompt = "Do you want to add selected alerts in Quarantine?";

// The version the update tests' program says it is, and a database line
// that pads an update file.
inline constexpr const char* ThisVersion = "Velqora Pro v7 - SE (Build date: 20.10.2011)";
inline const std::string Filler = "[Win32Root]\\" + std::string(80, 'f') + ".exe";

// A file of the host's own file system; "<none>" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<none>";
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes a host file, making its folders first.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace vq::test
