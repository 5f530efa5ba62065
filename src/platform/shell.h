#pragma once
// The shell: special folders, shortcuts, opening documents and programs, icons.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/result.h"

namespace vq {

// Special folder ids (CSIDL values) the program asks for.
namespace Csidl {
inline constexpr int Desktop = 0x0000;
inline constexpr int Programs = 0x0002;
inline constexpr int Personal = 0x0005;
inline constexpr int Favorites = 0x0006;
inline constexpr int Startup = 0x0007;
inline constexpr int Recent = 0x0008;
inline constexpr int SendTo = 0x0009;
inline constexpr int StartMenu = 0x000b;
inline constexpr int DesktopDirectory = 0x0010;
inline constexpr int Fonts = 0x0014;
inline constexpr int Templates = 0x0015;
inline constexpr int CommonStartMenu = 0x0016;
inline constexpr int CommonPrograms = 0x0017;
inline constexpr int CommonStartup = 0x0018;
inline constexpr int CommonDesktopDirectory = 0x0019;
inline constexpr int AppData = 0x001a;
inline constexpr int LocalAppData = 0x001c;
inline constexpr int InternetCache = 0x0020;
inline constexpr int Cookies = 0x0021;
inline constexpr int History = 0x0022;
inline constexpr int CommonAppData = 0x0023;
inline constexpr int Windows = 0x0024;
inline constexpr int System = 0x0025;
inline constexpr int ProgramFiles = 0x0026;
inline constexpr int Profile = 0x0028;
inline constexpr int CommonProgramFiles = 0x002b;
inline constexpr int CommonDocuments = 0x002e;
} // namespace Csidl

struct ShortcutTarget {
    std::string path;
    std::string arguments;
};

// An icon owned by the shell layer; 0 is no icon.
using IconHandle = std::uintptr_t;

// Standard icons every Windows has, whatever its files hold.
enum class SystemIcon { Application, Warning };

class Shell {
  public:
    virtual ~Shell() = default;
    // Fails (FileNotFound) when the folder does not exist on this machine.
    virtual Result<std::string> specialFolder(int csidl) = 0;
    // The target of a shortcut (.lnk) file.
    virtual Result<ShortcutTarget> shortcutTarget(const std::string& linkPath) = 0;
    // ShellExecute: succeeds when the shell accepted the request; its refusals
    // as Windows codes (FileNotFound, PathNotFound, AccessDenied, NoAssociation ...).
    virtual Status execute(const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& directory,
                           bool show) = 0;
    // An icon of a file (ExtractIcon); ResourceTypeNotFound when it has none.
    // The caller destroys it.
    virtual Result<IconHandle> extractIcon(const std::string& path, int index) = 0;
    virtual Status destroyIcon(IconHandle icon) = 0;
    // A copy of one of the system's standard icons; the caller destroys it.
    virtual Result<IconHandle> systemIcon(SystemIcon icon) = 0;
};

} // namespace vq
