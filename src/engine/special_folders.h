#pragma once
// The system folders the threat database names by macro ("%%AppdataFolder%%"):
// the table of the 21 known folders with the source of each, the user's
// replacements for them, and the few system lookups behind them.

#include "platform/registry.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vq {

class Machine;

// The five questions the folder table asks the system (and the system folder,
// for the database's section markers). Each answers "" when the system cannot
// tell.
class FolderLookups {
  public:
    virtual ~FolderLookups() = default;
    virtual std::string shellFolder(int csidl) = 0;
    // With its trailing backslash, as the system gives it.
    virtual std::string tempFolder() = 0;
    virtual std::string windowsFolder() = 0;
    virtual std::string systemFolder() = 0;
    virtual std::string userName() = 0;
    // A string value as stored (environment variables left unexpanded).
    virtual std::string registryString(RootKey root, const std::string& key,
                                       const std::string& name) = 0;
};

// The lookups answered by a machine.
class MachineFolderLookups : public FolderLookups {
  public:
    explicit MachineFolderLookups(Machine& machine) : machine_(machine) {}
    std::string shellFolder(int csidl) override;
    std::string tempFolder() override;
    std::string windowsFolder() override;
    std::string systemFolder() override;
    std::string userName() override;
    std::string registryString(RootKey root, const std::string& key,
                               const std::string& name) override;

  private:
    Machine& machine_;
};

inline constexpr std::size_t SpecialFolderCount = 21;

// Where a row of the table gets its folder.
enum class FolderSource {
    TempFolder,     // the temporary folder, one trailing backslash removed
    ShellFolder,    // a shell folder by CSIDL
    WindowsDrive,   // the drive of the Windows folder ("C:", or "\\server\share")
    CommonFilesDir, // HKLM "CommonFilesDir"
    LocalAppData,   // HKCU Shell Folders "Local AppData"
};

struct SpecialFolder {
    std::string_view name; // the macro, also the row's caption in the options list
    FolderSource source;
    int csidl = -1; // ShellFolder rows only
};

// The table, in its fixed order.
extern const std::array<SpecialFolder, SpecialFolderCount> SpecialFolderTable;

// The folder the user chose for each row instead of the system's; "" keeps
// the system's. Kept in memory only.
class FolderOverrides {
  public:
    // "" for a row out of range.
    const std::string& operator[](std::size_t row) const;
    // False (and nothing changes) for a row out of range.
    bool set(std::size_t row, std::string path);
    void clear();
    // Moves on at every change, so a reader can tell its copy is stale.
    unsigned revision() const { return revision_; }

  private:
    std::array<std::string, SpecialFolderCount> paths_;
    unsigned revision_ = 0;
};

// The system's folder of a row, asked afresh, whatever the overrides.
std::string SystemFolderOfRow(FolderLookups& lookups, std::size_t row);
// The override of a row when it has one, else the system's folder, asked afresh.
std::string ResolveSpecialFolder(FolderLookups& lookups, const FolderOverrides& overrides,
                                 std::size_t row);

// The drive part of a Windows folder: "C:" for "C:\WINDOWS", "\\server\share"
// for a network path, else "".
std::string DriveOfFolder(std::string_view folder);

// The "ProgramFilesDir" value of HKLM's CurrentVersion key; "" when missing.
std::string ProgramFilesFolder(FolderLookups& lookups);

} // namespace vq
