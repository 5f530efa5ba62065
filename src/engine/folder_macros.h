#pragma once
// Folder macros in database lines ("%%AppdataFolder%%\x.exe") replaced by the
// folders they name, and the other folders a scan asks for on every line.
//
// A scan expands two texts per database line. The system is asked once per
// scan: a ScanFolders object reads every source the first time it needs one
// and keeps the answers while it lives (one scan); a change of an override
// shows at the next expansion without asking the system again.

#include "engine/database_line_parser.h"
#include "engine/special_folders.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

// Replacement steps, run in order on the result of the one before.
inline constexpr std::size_t FolderMacroStepCount = 45;

class ScanFolders {
  public:
    // Both must outlive this object.
    ScanFolders(FolderLookups& lookups, const FolderOverrides& overrides);

    // The text with every known macro replaced (exact letter case); a text
    // without "%%" is returned as it is and asks nothing.
    std::string expand(std::string_view text);

    // The base folders of the database's section markers (no trailing
    // backslash; "" when the system cannot tell).
    const std::string& windowsFolder();
    const std::string& systemFolder();
    const std::string& programFilesFolder();
    // The folder of a section marker's root ("" for "[Start]").
    const std::string& rootFolder(DatabaseRoot root);
    // The base folder a marker line sets: its root's folder followed by the
    // text after the marker, without a separator; "" for "[Start]".
    std::string markerBase(const SectionMarker& marker);

  private:
    // What the steps insert, besides the rows: the user name and the desktop
    // directory (CSIDL 16, which no row has).
    struct Sources {
        std::array<std::string, SpecialFolderCount> rows;
        std::string desktopDirectory;
        std::string user;
    };
    const Sources& sources();
    const std::array<std::string, FolderMacroStepCount>& stepValues();

    FolderLookups& lookups_;
    const FolderOverrides& overrides_;
    std::optional<Sources> sources_;
    std::array<std::string, FolderMacroStepCount> values_;
    std::optional<unsigned> valuesRevision_;
    std::optional<std::string> windows_;
    std::optional<std::string> system_;
    std::optional<std::string> programFiles_;
};

// One expansion with the system asked afresh (outside a scan).
std::string ExpandFolderMacros(FolderLookups& lookups, const FolderOverrides& overrides,
                               std::string_view text);

} // namespace vq
