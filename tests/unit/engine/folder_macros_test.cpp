// Folder macros: the source of every macro, the override rules, what is
// left alone, and how often a scan asks the system.

#include "engine/folder_macros.h"
#include "engine/special_folders.h"

#include "platform/fake/fake_machine.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

namespace {

using vq::test::Profile;
// Expected base of every all-users folder in the tables below. Per-user folders build on Profile
// instead.
const std::string AllUsers = "C:\\Documents and Settings\\All Users";

// Counts every question put to the system.
class CountingLookups : public FolderLookups {
  public:
    // The inner MachineFolderLookups is built over the same machine, so every answer is the fake
    // machine's own. The only thing this class adds is the count.
    explicit CountingLookups(Machine& machine) : inner_(machine) {}
    // Every override bumps calls and then forwards, using the comma operator. One question counts
    // once, whatever it returns, including an empty answer.
    std::string shellFolder(int csidl) override { return ++calls, inner_.shellFolder(csidl); }
    std::string tempFolder() override { return ++calls, inner_.tempFolder(); }
    std::string windowsFolder() override { return ++calls, inner_.windowsFolder(); }
    std::string systemFolder() override { return ++calls, inner_.systemFolder(); }
    std::string userName() override { return ++calls, inner_.userName(); }
    std::string registryString(RootKey root, const std::string& key,
                               const std::string& name) override {
        return ++calls, inner_.registryString(root, key, name);
    }
    // Questions asked since construction. Tests compare it before and after expansions, or against
    // zero, and never expect an exact total.
    int calls = 0;

  private:
    MachineFolderLookups inner_;
};

// Each test gets a fresh fake machine, a lookup count starting at zero and an empty override set,
// so no test sees another's changes.
class FolderMacros : public ::testing::Test {
  protected:
    FolderMacros() : lookups(machine) {
        // The desktop as the shell shows it differs from the desktop folder,
        // so the macros that read CSIDL 16 can be told from row 2.
        machine.shell().setSpecialFolder(Csidl::Desktop, "::desktop");
        // A fixed user name gives %%user%% the known value Anna used in the expectations.
        machine.systemInfo().setUserName("Anna");
    }
    // Expands through the counting lookups and the fixture's overrides. Most tests use this path
    // unless they need a separate override set or a ScanFolders.
    std::string expand(const std::string& text) {
        return ExpandFolderMacros(lookups, overrides, text);
    }

    // Must stay declared before lookups. Members are built in declaration order, and lookups is
    // constructed from this machine.
    FakeMachine machine;
    CountingLookups lookups;
    FolderOverrides overrides;
};

// Each macro is checked with a trailing \a.exe, which also shows that the text after the replaced
// part is kept.
TEST_F(FolderMacros, EveryMacroReadsItsSource) {
    struct Case {
        const char* macro;
        std::string value;
    };
    // Long and short names are listed in pairs that must give the same folder. %%PersonalFolder%%
    // and %%MyDocuments%% both give My Documents, and %%user%% and %%User%% are both accepted.
    // %%CommonStartupFolder%% and %%LocalAppdataFolder%% appear without a short form.
    const Case cases[] = {
        {"%%LocalAppdataFolder%%", Profile + "\\Local Settings\\Application Data"},
        {"%%WinTemp%%", Profile + "\\Local Settings\\Temp"},
        {"%%wt%%", Profile + "\\Local Settings\\Temp"},
        {"%%PersonalFolder%%", Profile + "\\My Documents"},
        {"%%pf%%", Profile + "\\My Documents"},
        {"%%MyDocuments%%", Profile + "\\My Documents"},
        {"%%md%%", Profile + "\\My Documents"},
        {"%%user%%", "Anna"},
        {"%%User%%", "Anna"},
        {"%%FavoritesFolder%%", Profile + "\\Favorites"},
        {"%%ff%%", Profile + "\\Favorites"},
        {"%%StartupFolder%%", Profile + "\\Start Menu\\Programs\\Startup"},
        {"%%sf%%", Profile + "\\Start Menu\\Programs\\Startup"},
        {"%%StartmenuFolder%%", Profile + "\\Start Menu"},
        {"%%stf%%", Profile + "\\Start Menu"},
        {"%%DesktopFolder%%", Profile + "\\Desktop"},
        {"%%df%%", Profile + "\\Desktop"},
        {"%%CommonStartmenuFolder%%", AllUsers + "\\Start Menu"},
        {"%%csf%%", AllUsers + "\\Start Menu"},
        {"%%CommonProgramsFolder%%", AllUsers + "\\Start Menu\\Programs"},
        {"%%cpf%%", AllUsers + "\\Start Menu\\Programs"},
        {"%%CommonStartupFolder%%", AllUsers + "\\Start Menu\\Programs\\Startup"},
        {"%%CommonDesktopdirectoryFolder%%", AllUsers + "\\Desktop"},
        {"%%cdf%%", AllUsers + "\\Desktop"},
        {"%%CommonAppdataFolder%%", AllUsers + "\\Application Data"},
        {"%%caf%%", AllUsers + "\\Application Data"},
        {"%%AppdataFolder%%", Profile + "\\Application Data"},
        {"%%af%%", Profile + "\\Application Data"},
        {"%%TemplatesFolder%%", Profile + "\\Templates"},
        {"%%tf%%", Profile + "\\Templates"},
        {"%%InternetCacheFolder%%", Profile + "\\Local Settings\\Temporary Internet Files"},
        {"%%icf%%", Profile + "\\Local Settings\\Temporary Internet Files"},
        {"%%CookiesFolder%%", Profile + "\\Cookies"},
        {"%%ckf%%", Profile + "\\Cookies"},
        {"%%HistoryFolder%%", Profile + "\\Local Settings\\History"},
        {"%%hf%%", Profile + "\\Local Settings\\History"},
        {"%%ProfileFolder%%", Profile},
        {"%%prf%%", Profile},
        {"%%CommonFilesFolder%%", "C:\\Program Files\\Common Files"},
        {"%%cff%%", "C:\\Program Files\\Common Files"},
        {"%%root%%", "C:"},
        {"%%rt%%", "C:"},
    };
    // The macro is streamed on failure, so a single broken entry is named among the rest.
    for (const Case& c : cases)
        EXPECT_EQ(expand(std::string(c.macro) + "\\a.exe"), c.value + "\\a.exe") << c.macro;
}

TEST_F(FolderMacros, TheTableRowsAndTheirSystemFolders) {
    // One expected folder per row of SpecialFolderTable, in row order. Row 2 answers with
    // ::desktop, the value set for Csidl::Desktop in the fixture. Rows 3 and 18 both land on My
    // Documents.
    const std::string expected[SpecialFolderCount] = {
        Profile + "\\Local Settings\\Temp",
        "C:\\Program Files\\Common Files",
        "::desktop",
        Profile + "\\My Documents",
        Profile + "\\Favorites",
        Profile + "\\Start Menu\\Programs\\Startup",
        Profile + "\\Start Menu",
        AllUsers + "\\Start Menu",
        AllUsers + "\\Start Menu\\Programs",
        AllUsers + "\\Start Menu\\Programs\\Startup",
        AllUsers + "\\Desktop",
        AllUsers + "\\Application Data",
        Profile + "\\Application Data",
        Profile + "\\Templates",
        Profile + "\\Local Settings\\Temporary Internet Files",
        Profile + "\\Cookies",
        Profile + "\\Local Settings\\History",
        Profile,
        Profile + "\\My Documents",
        "C:",
        Profile + "\\Local Settings\\Application Data",
    };
    // ResolveSpecialFolder answers by row index. The second check expands the row's caption as a
    // macro, and it matches the row everywhere except row 2: there the caption gives
    // Profile\Desktop while the row gives ::desktop.
    for (std::size_t row = 0; row < SpecialFolderCount; ++row) {
        EXPECT_EQ(ResolveSpecialFolder(lookups, overrides, row), expected[row]) << row;
        // Each row's caption is its own macro.
        EXPECT_EQ(expand(std::string(SpecialFolderTable[row].name)),
                  row == 2 ? Profile + "\\Desktop" : expected[row])
            << SpecialFolderTable[row].name;
    }
    // The first and last rows are pinned by caption, so the row order itself is checked and not
    // only the paths.
    EXPECT_EQ(SpecialFolderTable[0].name, "%%WinTemp%%");
    EXPECT_EQ(SpecialFolderTable[20].name, "%%LocalAppdataFolder%%");
}

TEST_F(FolderMacros, OverridesReachSomeMacrosOnly) {
    struct Case {
        std::size_t row;
        const char* macro;
        bool follows;
    };
    // follows says whether the macro takes the override of that row. Long and short names of one
    // folder need not agree: for row 10, %%cdf%% follows while %%CommonDesktopdirectoryFolder%%
    // does not, and row 13 behaves the same way.
    const Case cases[] = {
        {0, "%%WinTemp%%", true},
        {0, "%%wt%%", true},
        {2, "%%DesktopFolder%%", false},
        {2, "%%df%%", false},
        {3, "%%PersonalFolder%%", true},
        {9, "%%CommonStartupFolder%%", true},
        {9, "%%csf%%", false}, // the common Start menu's short form comes first
        {10, "%%CommonDesktopdirectoryFolder%%", false},
        {10, "%%cdf%%", true},
        {13, "%%TemplatesFolder%%", false},
        {13, "%%tf%%", true},
        {18, "%%MyDocuments%%", true},
        {18, "%%pf%%", false},
        {19, "%%root%%", true},
        {20, "%%LocalAppdataFolder%%", true},
    };
    for (const Case& c : cases) {
        // The system value is read first with an empty, separate override set. A macro that does
        // not follow must then give exactly what it gives with no overrides at all.
        FolderOverrides fresh;
        const std::string system = ExpandFolderMacros(lookups, fresh, c.macro);
        // Clearing before each set leaves exactly one row overridden, so a followed override can
        // only come from c.row.
        overrides.clear();
        overrides.set(c.row, "D:\\T");
        const std::string result = expand(c.macro);
        if (c.follows)
            EXPECT_EQ(result, "D:\\T") << c.macro << " row " << c.row;
        else
            EXPECT_EQ(result, system) << c.macro << " row " << c.row;
        // The row itself always answers with the override.
        EXPECT_EQ(ResolveSpecialFolder(lookups, overrides, c.row), "D:\\T");
    }
}

TEST_F(FolderMacros, TextsLeftAsTheyAre) {
    struct Case {
        const char* text;
        std::string expanded;
    };
    // Only the exact spellings from the first test expand, so %%Wintemp%%, %%WINTEMP%% and
    // %%USER%% stay as written. An unknown macro stays as it is while a known one next to it still
    // expands. Adjacent macros both expand (%%rt%%%%rt%% gives C:C:), and the stray percent signs
    // in %%%wt%%% survive around the temp folder.
    const Case cases[] = {
        {"", ""},
        {"C:\\plain\\a.exe", "C:\\plain\\a.exe"},
        {"%%Wintemp%%\\a.exe", "%%Wintemp%%\\a.exe"},
        {"%%WINTEMP%%", "%%WINTEMP%%"},
        {"%%USER%%", "%%USER%%"},
        {"%%unknown%%\\%%wt%%", "%%unknown%%\\" + Profile + "\\Local Settings\\Temp"},
        {"%%WinTemp%%\\%%user%%.tmp", Profile + "\\Local Settings\\Temp\\Anna.tmp"},
        {"%%root%%\\a.exe", "C:\\a.exe"},
        {"%%rt%%%%rt%%", "C:C:"},
        {"%%csf%%\\x.lnk", AllUsers + "\\Start Menu\\x.lnk"},
        {"%%%wt%%%", "%" + Profile + "\\Local Settings\\Temp%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expand(c.text), c.expanded) << c.text;
}

// Text without a macro, even one holding a lone %, must not cost a single lookup.
TEST_F(FolderMacros, ATextWithoutMacrosAsksNothing) {
    EXPECT_EQ(expand(""), "");
    EXPECT_EQ(expand("C:\\x\\a%b.exe"), "C:\\x\\a%b.exe");
    EXPECT_EQ(lookups.calls, 0);
}

// Each source fails in its own way: an empty shell folder, an empty user name, a deleted registry
// value and an empty temp folder. Every macro then becomes empty text, while the separators and
// the \x around it stay.
TEST_F(FolderMacros, AFailingSourceGivesAnEmptyValue) {
    machine.shell().setSpecialFolder(Csidl::Cookies, "");
    machine.systemInfo().setUserName("");
    // The assert proves the fake registry held CommonFilesDir, so the empty %%cff%% below comes
    // from its absence and not from a wrong key.
    ASSERT_TRUE(machine.registry().deleteValue(
        RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "CommonFilesDir"));
    machine.systemInfo().setTempFolder("");
    EXPECT_EQ(expand("%%CookiesFolder%%\\x"), "\\x");
    EXPECT_EQ(expand("%%ckf%%|%%user%%|%%cff%%|%%wt%%"), "|||");
}

TEST_F(FolderMacros, TheDriveOfTheWindowsFolder) {
    struct Case {
        const char* windows;
        const char* drive;
    };
    // %%root%% takes the drive of the Windows folder as written, keeping its case, or the
    // \\server\share part of a network path with or without a folder after it. It is empty when
    // there is no drive or share: a lone \\server, a relative name, or empty input.
    const Case cases[] = {
        {"C:\\WINDOWS", "C:"},
        {"d:\\winnt", "d:"},
        {"\\\\server\\share\\WINDOWS", "\\\\server\\share"},
        {"\\\\server\\share", "\\\\server\\share"},
        {"\\\\server", ""},
        {"WINDOWS", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        machine.systemInfo().setWindowsFolder(c.windows);
        EXPECT_EQ(expand("%%root%%"), c.drive) << c.windows;
    }
}

TEST_F(FolderMacros, TheTemporaryFolderLosesOneBackslash) {
    machine.systemInfo().setTempFolder("C:\\TEMP\\\\");
    EXPECT_EQ(expand("%%wt%%"), "C:\\TEMP\\");
    machine.systemInfo().setTempFolder("C:\\TEMP");
    EXPECT_EQ(expand("%%wt%%"), "C:\\TEMP");
}

TEST_F(FolderMacros, AScanAsksTheSystemOnceAndFollowsOverrideChanges) {
    // A ScanFolders keeps the system values it has read for its own lifetime. Overrides are looked
    // up on every expansion, so changing them costs no new question.
    ScanFolders folders(lookups, overrides);
    const std::string first = folders.expand("%%wt%%\\a.exe");
    const int afterFirst = lookups.calls;
    // The first expansion must ask at least once, which makes the later equal counts a real check
    // of caching.
    EXPECT_GT(afterFirst, 0);
    // Macros not asked for before, such as %%AppdataFolder%%, %%user%% and %%root%%, add no
    // questions either, so the first expansion already read every source.
    for (int line = 0; line < 100; ++line) {
        EXPECT_EQ(folders.expand("%%wt%%\\a.exe"), first);
        EXPECT_EQ(folders.expand("%%AppdataFolder%%\\%%user%%\\%%root%%"),
                  Profile + "\\Application Data\\Anna\\C:");
    }
    EXPECT_EQ(lookups.calls, afterFirst);

    overrides.set(0, "D:\\Temp");
    EXPECT_EQ(folders.expand("%%wt%%\\a.exe"), "D:\\Temp\\a.exe");
    EXPECT_EQ(folders.expand("%%WinTemp%%"), "D:\\Temp");
    // An empty override switches the row back off: the cached system value returns, still without
    // a new lookup.
    overrides.set(0, "");
    EXPECT_EQ(folders.expand("%%wt%%\\a.exe"), first);
    EXPECT_EQ(lookups.calls, afterFirst);

    // A new scan asks again and sees what changed meanwhile.
    machine.systemInfo().setUserName("Bert");
    // Bert comes back only because the new scan reads the system again instead of sharing the
    // first scan's values.
    ScanFolders next(lookups, overrides);
    EXPECT_EQ(next.expand("%%user%%"), "Bert");
}

TEST_F(FolderMacros, SectionMarkersSetTheirFolders) {
    struct Case {
        const char* line;
        std::string base;
    };
    // A root marker puts its folder before the rest of the line, and a marker with nothing after
    // it gives just the folder. [Start] gives an empty base whatever follows it.
    const Case cases[] = {
        {"[Start]x", ""},
        {"[Win32Root]\\system", "C:\\WINDOWS\\system"},
        {"[System32Root]\\drivers", "C:\\WINDOWS\\system32\\drivers"},
        {"[ProgramFiles32Root]\\X", "C:\\Program Files\\X"},
        {"[Win32Root]", "C:\\WINDOWS"},
    };
    ScanFolders folders(lookups, overrides);
    for (const Case& c : cases) {
        const std::optional<SectionMarker> marker = ParseSectionMarker(c.line);
        ASSERT_TRUE(marker.has_value()) << c.line;
        EXPECT_EQ(folders.markerBase(*marker), c.base) << c.line;
    }
    EXPECT_EQ(ProgramFilesFolder(lookups), "C:\\Program Files");

    // Deleting ProgramFilesDir makes ProgramFilesFolder return empty at once, so that function
    // keeps no copy of its own.
    ASSERT_TRUE(machine.registry().deleteValue(
        RootKey::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir"));
    EXPECT_EQ(ProgramFilesFolder(lookups), "");
    // The running scan keeps what it read; the next one sees the value gone.
    EXPECT_EQ(folders.markerBase({DatabaseRoot::ProgramFiles, "\\X"}), "C:\\Program Files\\X");
    ScanFolders later(lookups, overrides);
    // With the value gone, the new scan's base is empty and only the marker's rest, \X, is
    // returned.
    EXPECT_EQ(later.markerBase({DatabaseRoot::ProgramFiles, "\\X"}), "\\X");
}

// set refuses a row at SpecialFolderCount: it returns false and leaves the revision unchanged, and
// reading that row gives empty text. Row 20 is accepted and read back.
TEST(FolderOverridesTest, RowsOutOfRangeChangeNothing) {
    FolderOverrides overrides;
    const unsigned before = overrides.revision();
    EXPECT_FALSE(overrides.set(SpecialFolderCount, "D:\\"));
    EXPECT_EQ(overrides[SpecialFolderCount], "");
    EXPECT_EQ(overrides.revision(), before);
    EXPECT_TRUE(overrides.set(20, "D:\\"));
    EXPECT_EQ(overrides[20], "D:\\");
    // clear empties rows that were set before.
    overrides.clear();
    EXPECT_EQ(overrides[20], "");
}

} // namespace
