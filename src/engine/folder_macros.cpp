/*
 * Expands folder macros by running a fixed table of steps in order, each step tying one macro text
 * to a source: a special-folder row (its override first, or the system's value only), the desktop
 * directory, or the user name. ScanFolders reads all sources from the system once, on first need.
 * It caches the per-step values until the overrides' revision changes, and it caches the Windows,
 * system and Program Files folders for section markers separately. ExpandFolderMacros builds a new
 * ScanFolders for each call.
 */
#include "engine/folder_macros.h"

#include "base/ansi_text.h"
#include "platform/shell.h"

namespace vq {

namespace {

enum class StepValue {
    Row,              // the row's folder, its override first
    SystemRow,        // the row's folder from the system, overrides ignored
    DesktopDirectory, // CSIDL 16 from the system
    User,             // the user name
};

// row indexes both the system rows and the overrides; steps without a row leave it at 0, and it is
// not read for them.
struct Step {
    std::string_view macro;
    StepValue value;
    std::size_t row = 0;
};

// Later steps work on what earlier ones inserted; "%%csf%%" therefore always
// means the common Start menu (step 32), and step 34 never finds it.
constexpr std::array<Step, FolderMacroStepCount> Steps = {{
    {"%%LocalAppdataFolder%%", StepValue::Row, 20},
    {"%%WinTemp%%", StepValue::Row, 0},
    {"%%PersonalFolder%%", StepValue::Row, 3},
    {"%%user%%", StepValue::User},
    {"%%User%%", StepValue::User},
    {"%%FavoritesFolder%%", StepValue::Row, 4},
    {"%%StartupFolder%%", StepValue::Row, 5},
    {"%%StartmenuFolder%%", StepValue::Row, 6},
    {"%%DesktopFolder%%", StepValue::DesktopDirectory},
    {"%%CommonStartmenuFolder%%", StepValue::Row, 7},
    {"%%CommonProgramsFolder%%", StepValue::Row, 8},
    {"%%CommonStartupFolder%%", StepValue::Row, 9},
    {"%%CommonDesktopdirectoryFolder%%", StepValue::SystemRow, 10},
    {"%%CommonAppdataFolder%%", StepValue::Row, 11},
    {"%%AppdataFolder%%", StepValue::Row, 12},
    {"%%TemplatesFolder%%", StepValue::SystemRow, 13},
    {"%%InternetCacheFolder%%", StepValue::Row, 14},
    {"%%CookiesFolder%%", StepValue::Row, 15},
    {"%%HistoryFolder%%", StepValue::Row, 16},
    {"%%ProfileFolder%%", StepValue::Row, 17},
    {"%%CommonFilesFolder%%", StepValue::Row, 1},
    {"%%MyDocuments%%", StepValue::Row, 18},
    {"%%root%%", StepValue::Row, 19},
    {"%%wt%%", StepValue::Row, 0},
    {"%%pf%%", StepValue::Row, 3},
    {"%%User%%", StepValue::User},
    {"%%user%%", StepValue::User},
    {"%%ff%%", StepValue::Row, 4},
    {"%%sf%%", StepValue::Row, 5},
    {"%%stf%%", StepValue::Row, 6},
    {"%%df%%", StepValue::DesktopDirectory},
    {"%%csf%%", StepValue::Row, 7},
    {"%%cpf%%", StepValue::Row, 8},
    {"%%csf%%", StepValue::Row, 9},
    {"%%cdf%%", StepValue::Row, 10},
    {"%%caf%%", StepValue::Row, 11},
    {"%%af%%", StepValue::Row, 12},
    {"%%tf%%", StepValue::Row, 13},
    {"%%icf%%", StepValue::Row, 14},
    {"%%ckf%%", StepValue::Row, 15},
    {"%%hf%%", StepValue::Row, 16},
    {"%%prf%%", StepValue::Row, 17},
    {"%%cff%%", StepValue::Row, 1},
    {"%%md%%", StepValue::Row, 18},
    {"%%rt%%", StepValue::Row, 19},
}};

} // namespace

ScanFolders::ScanFolders(FolderLookups& lookups, const FolderOverrides& overrides)
    : lookups_(lookups), overrides_(overrides) {}

const ScanFolders::Sources& ScanFolders::sources() {
    // The rows, the desktop directory and the user name are all read together on the first call
    // and never again for this object.
    if (!sources_) {
        Sources s;
        for (std::size_t row = 0; row < SpecialFolderCount; ++row)
            s.rows[row] = SystemFolderOfRow(lookups_, row);
        s.desktopDirectory = lookups_.shellFolder(Csidl::DesktopDirectory);
        s.user = lookups_.userName();
        sources_ = std::move(s);
    }
    return *sources_;
}

const std::array<std::string, FolderMacroStepCount>& ScanFolders::stepValues() {
    // valuesRevision_ starts empty, so the first call always computes; later calls recompute only
    // after the overrides' revision changes.
    if (valuesRevision_ == overrides_.revision()) return values_;
    const Sources& s = sources();
    for (std::size_t i = 0; i < Steps.size(); ++i) {
        const Step& step = Steps[i];
        switch (step.value) {
        case StepValue::Row: {
            const std::string& chosen = overrides_[step.row];
            // An empty override means none: with override 12 set to "D:\Data", the %%af%% step
            // inserts "D:\Data", and with it empty the step inserts the system's row 12.
            values_[i] = chosen.empty() ? s.rows[step.row] : chosen;
            break;
        }
        case StepValue::SystemRow:
            // SystemRow steps ignore the override entirely, so %%TemplatesFolder%% always gets the
            // system's row 13.
            values_[i] = s.rows[step.row];
            break;
        case StepValue::DesktopDirectory:
            values_[i] = s.desktopDirectory;
            break;
        case StepValue::User:
            values_[i] = s.user;
            break;
        }
    }
    valuesRevision_ = overrides_.revision();
    return values_;
}

std::string ScanFolders::expand(std::string_view text) {
    std::string result(text);
    // Returning before stepValues means a text with no "%%" causes no system query at all.
    if (text.find("%%") == std::string_view::npos) return result;
    const std::array<std::string, FolderMacroStepCount>& values = stepValues();
    // Each step replaces every occurrence in the current result: "%%af%%\%%user%%.ini" becomes the
    // app-data folder, a backslash and the user name, while "%%USER%%" matches no step and stays.
    for (std::size_t i = 0; i < Steps.size(); ++i) {
        if (result.find(Steps[i].macro) != std::string::npos)
            result = replaceAll(result, Steps[i].macro, values[i]);
    }
    return result;
}

const std::string& ScanFolders::windowsFolder() {
    // Each base folder is asked for once per object, even when the answer is empty.
    if (!windows_) windows_ = lookups_.windowsFolder();
    return *windows_;
}

const std::string& ScanFolders::systemFolder() {
    if (!system_) system_ = lookups_.systemFolder();
    return *system_;
}

const std::string& ScanFolders::programFilesFolder() {
    if (!programFiles_) programFiles_ = ProgramFilesFolder(lookups_);
    return *programFiles_;
}

const std::string& ScanFolders::rootFolder(DatabaseRoot root) {
    // A function-local empty string gives the returned reference a lasting object for [Start] and
    // for any value outside the enum.
    static const std::string none;
    switch (root) {
    case DatabaseRoot::Start:
        return none;
    case DatabaseRoot::Windows:
        return windowsFolder();
    case DatabaseRoot::System:
        return systemFolder();
    case DatabaseRoot::ProgramFiles:
        return programFilesFolder();
    }
    return none;
}

std::string ScanFolders::markerBase(const SectionMarker& marker) {
    if (marker.root == DatabaseRoot::Start) return {};
    // Plain concatenation: a Windows folder "C:\Windows" and the text "\Fonts" give
    // "C:\Windows\Fonts".
    return rootFolder(marker.root) + marker.text;
}

std::string ExpandFolderMacros(FolderLookups& lookups, const FolderOverrides& overrides,
                               std::string_view text) {
    // The new object holds nothing cached, so every source this text needs is read from the system
    // for this call.
    ScanFolders folders(lookups, overrides);
    return folders.expand(text);
}

} // namespace vq
