// The registry of an offline Windows read from its hive files. Each test
// builds its hives in a temporary folder from the hivex library's minimal
// image with hivex's own tool (hivexregedit), and checks what was written
// with another reader of that library (hivexget).

#include "host_tool.h"
#include "platform/offline/offline_registry.h"
#include "result_printer.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/resource.h>

namespace vq {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using vq::test::HKLM;

using vq::test::readFile;

using vq::test::writeFile;

// ".reg" texts as hivexregedit reads them: string data as Latin-1 bytes,
// key names as UTF-8.
const char* const kSoftwareReg = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Vendor]
@="default text"
"Text"="caf)"
                                 "\xe9"
                                 R"("
"Expand"=hex(2):25,00,53,00,79,00,73,00,25,00,5c,00,61,00,00,00
"Count"=dword:00000102
"Blob"=hex:00,01,fe,ff
"List"=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,6f,00,00,00,00,00
"Wide"=hex(1):ac,20,20,00,2d,4e,00,00
"Empty"=hex(0):
"Quad"=hex(b):01,00,00,00,00,00,00,80

[HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Zulu]

[HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\alpha]

[HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Mike]

[HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\)"
                                 "\xc3\x89t\xc3\xa9"
                                 R"(]

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes]

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\.txt]
@="txtfile"

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\Wow6432Node]

[HKEY_LOCAL_MACHINE\SOFTWARE\Classes\Wow6432Node\.txt]
@="txtfile32"

[HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node]

[HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Vendor]
"Bits"=dword:00000020

[HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Classes]
"SymbolicLinkValue"=hex(6):5c,00,52,00,45,00,47,00,49,00,53,00,54,00,52,00,59,00,5c,00,4d,00,41,00,43,00,48,00,49,00,4e,00,45,00,5c,00,53,00,4f,00,46,00,54,00,57,00,41,00,52,00,45,00,5c,00,43,00,6c,00,61,00,73,00,73,00,65,00,73,00,5c,00,57,00,6f,00,77,00,36,00,34,00,33,00,32,00,4e,00,6f,00,64,00,65,00

[HKEY_LOCAL_MACHINE\SOFTWARE\Links]

[HKEY_LOCAL_MACHINE\SOFTWARE\Links\Services]
"SymbolicLinkValue"=hex(6):5c,00,52,00,45,00,47,00,49,00,53,00,54,00,52,00,59,00,5c,00,4d,00,41,00,43,00,48,00,49,00,4e,00,45,00,5c,00,53,00,59,00,53,00,54,00,45,00,4d,00,5c,00,43,00,6f,00,6e,00,74,00,72,00,6f,00,6c,00,53,00,65,00,74,00,30,00,30,00,32,00,5c,00,53,00,65,00,72,00,76,00,69,00,63,00,65,00,73,00

[HKEY_LOCAL_MACHINE\SOFTWARE\Links\Loop]
"SymbolicLinkValue"=hex(6):5c,00,52,00,45,00,47,00,49,00,53,00,54,00,52,00,59,00,5c,00,4d,00,41,00,43,00,48,00,49,00,4e,00,45,00,5c,00,53,00,4f,00,46,00,54,00,57,00,41,00,52,00,45,00,5c,00,4c,00,69,00,6e,00,6b,00,73,00,5c,00,4c,00,6f,00,6f,00,70,00

[HKEY_LOCAL_MACHINE\SOFTWARE\Links\User]
"SymbolicLinkValue"=hex(6):5c,00,52,00,45,00,47,00,49,00,53,00,54,00,52,00,59,00,5c,00,55,00,53,00,45,00,52,00,5c,00,53,00,2d,00,31,00,2d,00,35,00,2d,00,31,00,38,00

)";

// Select names set 2 as current, so CurrentControlSet means ControlSet002. "Old" exists only in
// ControlSet001 and must not be found through the alias.
const char* const kSystemReg = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SYSTEM\Select]
"Current"=dword:00000002
"Default"=dword:00000002

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet001]

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet001\Services]

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet001\Services\Old]
"Start"=dword:00000001

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet002]

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet002\Services]

[HKEY_LOCAL_MACHINE\SYSTEM\ControlSet002\Services\Svc]
"Start"=dword:00000002

)";

// Merged under HKEY_CURRENT_USER into NTUSER.DAT, the hive that HKCU reads.
const char* const kUserReg = R"(Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software]

[HKEY_CURRENT_USER\Software\Microsoft]

[HKEY_CURRENT_USER\Software\Microsoft\Windows]

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion]

[HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run]
"Tool"="C:\\tool.exe"

)";

// A 32-bit Windows: its SOFTWARE hive has no Wow6432Node.
const char* const kSoftware32Reg = R"(Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\SOFTWARE\Vendor]
"Bits"=dword:00000020

)";

// Each test builds SOFTWARE, SYSTEM and NTUSER.DAT under base/config from one minimal image plus a
// .reg text, with an empty backup folder beside them.
class OfflineRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both hivex tools must be found, or SetUp stops with the packages to install.
        for (const char* tool : {"hivexregedit", "hivexget"})
            ASSERT_TRUE(RunTool(std::string("command -v ") + tool).ok)
                << tool << " is missing: install libhivex-bin and libwin-hivex-perl "
                << "(scripts/setup.sh)";
        std::string pattern = (fs::temp_directory_path() / "vq-hives-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
        config_ = base_ / "config";
        backup_ = base_ / "backup";
        fs::create_directories(config_);
        fs::create_directories(backup_);
        makeHive("SOFTWARE", "HKEY_LOCAL_MACHINE\\SOFTWARE", kSoftwareReg);
        makeHive("SYSTEM", "HKEY_LOCAL_MACHINE\\SYSTEM", kSystemReg);
        makeHive("NTUSER.DAT", "HKEY_CURRENT_USER", kUserReg);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(base_, ignored);
    }

    // A hive at config/NAME: the minimal image with `reg` merged below `prefix`.
    void makeHive(const std::string& name, const std::string& prefix, const std::string& reg) {
        const fs::path minimal = fs::path(VQ_SOURCE_DIR) / "tests/fixtures/hives/minimal";
        ASSERT_TRUE(fs::exists(minimal)) << minimal;
        const fs::path hive = config_ / name;
        fs::copy_file(minimal, hive, fs::copy_options::overwrite_existing);
        // The copy gets owner read and write whatever the fixture's mode, so the merge can write
        // into it.
        fs::permissions(hive, fs::perms::owner_read | fs::perms::owner_write);
        const fs::path regFile = base_ / (name + ".reg");
        writeFile(regFile, reg);
        // --prefix names the root the .reg keys start under, and that root is not stored.
        // "HKEY_LOCAL_MACHINE\SOFTWARE\Vendor" therefore lands at \Vendor in the file, where
        // hivexget looks for it later.
        const ToolRun merged = RunTool("hivexregedit --merge '" + hive.string() + "' --prefix '" +
                                       prefix + "' '" + regFile.string() + "'");
        ASSERT_TRUE(merged.ok) << "hivexregedit could not build " << name;
    }

    // The fields in order are software, system, the user hive, the backup folder, and whether
    // changes may be written. Tests clear single fields to model a hive that is not there.
    OfflineHivePaths paths(bool writable = false) const {
        return {(config_ / "SOFTWARE").string(), (config_ / "SYSTEM").string(),
                (config_ / "NTUSER.DAT").string(), backup_.string(), writable};
    }

    // A value as hivexget prints it; nullopt when it finds none.
    std::optional<std::string> hivexget(const std::string& hive, const std::string& key,
                                        const std::string& value) const {
        // Single quotes keep spaces and backslashes in each argument intact for the shell.
        const ToolRun got =
            RunTool("hivexget '" + (config_ / hive).string() + "' '" + key + "' '" + value + "'");
        if (!got.ok) return std::nullopt;
        std::string out = got.out;
        // Only hivexget's final newline is removed, so a multi-string keeps its inner newlines.
        if (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    // Files beside the hives other than the hives themselves (a temporary
    // file left behind).
    Names strayFiles() const {
        // The names are not sorted; callers only check for an empty list.
        Names names;
        for (const auto& entry : fs::directory_iterator(config_)) {
            const std::string name = entry.path().filename().string();
            if (name != "SOFTWARE" && name != "SYSTEM" && name != "NTUSER.DAT")
                names.push_back(name);
        }
        return names;
    }
    Names backupFiles() const {
        Names names;
        for (const auto& entry : fs::directory_iterator(backup_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path base_;
    fs::path config_;
    fs::path backup_;
};

TEST_F(OfflineRegistryTest, ReadsEachValueType) {
    // A clean open reports no problems.
    OfflineRegistry reg(paths());
    EXPECT_TRUE(reg.problems().empty());
    struct Case {
        const char* name;
        ValueType type;
        std::string data;
    };
    // The empty name is the default value. Each case pairs the stored type with raw bytes: DWord
    // 0x102 as little-endian 02 01 00 00, strings in 1252, a UTF-16 letter outside 1252 as '?',
    // and type 11 kept as its bare number.
    const Case cases[] = {
        {"", ValueType::String, "default text"},
        {"Text", ValueType::String, "caf\xe9"},
        {"Expand", ValueType::ExpandString, "%Sys%\\a"},
        {"Count", ValueType::DWord, std::string("\x02\x01\0\0", 4)},
        {"Blob", ValueType::Binary, std::string("\x00\x01\xfe\xff", 4)},
        {"List", ValueType::MultiString, std::string("one\0two\0", 8)},
        {"Wide", ValueType::String, "\x80 ?"}, // the euro sign; a letter beyond 1252
        {"Empty", ValueType::None, ""},
        {"Quad", static_cast<ValueType>(11), std::string("\x01\0\0\0\0\0\0\x80", 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reg.readValue(HKLM, "SOFTWARE\\Vendor", c.name), (RegValue{c.type, c.data}))
            << c.name;
    }
    EXPECT_EQ(reg.readDWord(HKLM, "SOFTWARE\\Vendor", "Count"), 0x102u);
    // readDWord gives 0x102, which is 258. readMultiString splits at each NUL and drops the
    // closing empty item.
    EXPECT_EQ(reg.readMultiString(HKLM, "SOFTWARE\\Vendor", "List"), (Names{"one", "two"}));

    // The listing holds the same values, in the order they were stored.
    Result<std::vector<NamedValue>> all = reg.readValues(HKLM, "SOFTWARE\\Vendor");
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ((*all)[i].name, cases[i].name);
        EXPECT_EQ((*all)[i].value, (RegValue{cases[i].type, cases[i].data})) << cases[i].name;
    }
    // valueNames follows the same stored order, not an alphabetical one.
    EXPECT_EQ(reg.valueNames(HKLM, "SOFTWARE\\Vendor"),
              (Names{"", "Text", "Expand", "Count", "Blob", "List", "Wide", "Empty", "Quad"}));
    EXPECT_EQ(reg.readValue(HKLM, "SOFTWARE\\Vendor", "Missing").error(), WinError::FileNotFound);
}

TEST_F(OfflineRegistryTest, ListsSubkeysInTheHivesOrder) {
    // Upper-cased, the subkeys compare as ALPHA, MIKE, ZULU, ÉTÉ. É (0xC9) sorts after Z (0x5A),
    // and names come back in 1252.
    OfflineRegistry reg(paths());
    // Windows keeps subkeys sorted by their upper-case names.
    EXPECT_EQ(reg.subKeys(HKLM, "SOFTWARE\\Vendor"), (Names{"alpha", "Mike", "Zulu", "\xc9t\xe9"}));
    // A key without subkeys lists as empty, while a missing key is FileNotFound.
    EXPECT_EQ(reg.subKeys(HKLM, "SOFTWARE\\Vendor\\Mike"), Names{});
    EXPECT_EQ(reg.subKeys(HKLM, "SOFTWARE\\Nothing").error(), WinError::FileNotFound);
}

TEST_F(OfflineRegistryTest, FindsNamesWithoutCaseAndIgnoresExtraBackslashes) {
    OfflineRegistry reg(paths());
    struct Case {
        RootKey root;
        const char* key;
        std::uint32_t error;
    };
    // Key parts match without case, accents included, and doubled or trailing backslashes are
    // skipped. A leading backslash fails, and the empty path opens the root itself. HKEY_USERS and
    // HKEY_CURRENT_CONFIG have no hive here, so even their roots fail.
    const Case cases[] = {
        {HKLM, "software\\VENDOR", 0},
        {HKLM, "SOFTWARE\\Vendor\\", 0},
        {HKLM, "SOFTWARE\\\\Vendor\\\\zulu", 0},
        {HKLM, "SOFTWARE\\Vendor\\\xe9T\xc9", 0}, // accented letters in the other case
        {HKLM, "\\SOFTWARE\\Vendor", WinError::FileNotFound},
        {HKLM, "SOFTWARE\\Vendor\\Missing", WinError::FileNotFound},
        {HKLM, "HARDWARE", WinError::FileNotFound},
        {HKLM, "", 0},
        {RootKey::CurrentUser, "SOFTWARE\\microsoft\\Windows\\CurrentVersion\\RUN", 0},
        {RootKey::Users, "", WinError::FileNotFound},
        {RootKey::Users, ".DEFAULT", WinError::FileNotFound},
        {RootKey::CurrentConfig, "", WinError::FileNotFound},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg.openKey(c.root, c.key, KeyAccess::Read).error(), c.error) << c.key;
    // Value names match without case too, so "TEXT" and "tool" find the stored names.
    EXPECT_EQ(reg.readValue(HKLM, "SOFTWARE\\Vendor", "TEXT"),
              (RegValue{ValueType::String, "caf\xe9"}));
    EXPECT_EQ(reg.readString(RootKey::CurrentUser,
                             "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "tool"),
              std::string("C:\\tool.exe"));
}

TEST_F(OfflineRegistryTest, MapsTheRootsOntoTheHives) {
    OfflineRegistry reg(paths());
    // HKLM's root lists one key per loaded machine hive and holds no values.
    EXPECT_EQ(reg.subKeys(HKLM, ""), (Names{"SOFTWARE", "SYSTEM"}));
    EXPECT_EQ(reg.readValues(HKLM, ""), std::vector<NamedValue>{});
    EXPECT_EQ(reg.readValue(HKLM, "", "x").error(), WinError::FileNotFound);
    // HKCR is the machine's classes.
    EXPECT_EQ(reg.readString(RootKey::ClassesRoot, ".txt", ""), std::string("txtfile"));
    // HKCR's root lists what SOFTWARE\Classes holds, Wow6432Node included.
    EXPECT_EQ(reg.subKeys(RootKey::ClassesRoot, ""), (Names{".txt", "Wow6432Node"}));
    // Without a user hive HKCU is empty; HKLM lists the hives it has.
    OfflineHivePaths noUser = paths();
    // An empty path means that hive is absent, not broken. problems() stays empty, HKCU has
    // nothing, and HKLM's root lists only SOFTWARE.
    noUser.user.clear();
    noUser.system.clear();
    OfflineRegistry machineOnly(noUser);
    EXPECT_TRUE(machineOnly.problems().empty());
    EXPECT_EQ(machineOnly.openKey(RootKey::CurrentUser, "Software", KeyAccess::Read).error(),
              WinError::FileNotFound);
    EXPECT_EQ(machineOnly.subKeys(HKLM, ""), Names{"SOFTWARE"});
}

TEST_F(OfflineRegistryTest, CurrentControlSetIsTheSetSelectNames) {
    OfflineRegistry reg(paths());
    // CurrentControlSet goes through Select to ControlSet002 whatever its case. Old, which exists
    // only in set 001, is missing through the alias but readable by its real name, and SYSTEM
    // lists the real sets, not the alias.
    EXPECT_EQ(reg.readDWord(HKLM, "SYSTEM\\CurrentControlSet\\Services\\Svc", "Start"), 2u);
    EXPECT_EQ(
        reg.openKey(HKLM, "SYSTEM\\currentcontrolset\\Services\\Old", KeyAccess::Read).error(),
        WinError::FileNotFound);
    EXPECT_EQ(reg.readDWord(HKLM, "SYSTEM\\ControlSet001\\Services\\Old", "Start"), 1u);
    EXPECT_EQ(reg.subKeys(HKLM, "SYSTEM\\CurrentControlSet\\Services"), Names{"Svc"});
    EXPECT_EQ(reg.subKeys(HKLM, "SYSTEM"), (Names{"ControlSet001", "ControlSet002", "Select"}));

    // A SYSTEM hive without Select has no current set.
    OfflineHivePaths noSelect = paths();
    // Pointing system at the SOFTWARE file gives a SYSTEM hive without a Select key.
    noSelect.system = noSelect.software;
    OfflineRegistry other(noSelect);
    EXPECT_EQ(other.openKey(HKLM, "SYSTEM\\CurrentControlSet", KeyAccess::Read).error(),
              WinError::FileNotFound);
}

TEST_F(OfflineRegistryTest, The32BitViewFindsSoftwareBelowWow6432Node) {
    OfflineRegistry reg(paths());
    // view() returns a Registry reference. Own is the object itself, and asking the 32-bit view
    // for Bits32 again returns that same view.
    Registry& bits32 = reg.view(RegView::Bits32);
    EXPECT_EQ(&reg.view(RegView::Own), &reg);
    EXPECT_EQ(&bits32.view(RegView::Bits32), &bits32);
    // In this view SOFTWARE paths go below SOFTWARE\Wow6432Node: Vendor there has Bits but not
    // Text, and HKCR reads Classes\Wow6432Node.
    EXPECT_EQ(bits32.readDWord(HKLM, "SOFTWARE\\Vendor", "Bits"), 32u);
    EXPECT_EQ(bits32.readValue(HKLM, "SOFTWARE\\Vendor", "Text").error(), WinError::FileNotFound);
    EXPECT_EQ(bits32.readString(RootKey::ClassesRoot, ".txt", ""), std::string("txtfile32"));
    // Listing SOFTWARE in the 32-bit view gives Wow6432Node's own subkeys.
    EXPECT_EQ(bits32.subKeys(HKLM, "SOFTWARE"), (Names{"Classes", "Vendor"}));
    EXPECT_EQ(bits32.subKeys(RootKey::ClassesRoot, ""), Names{".txt"});
    // A path that names Wow6432Node itself is not redirected again.
    EXPECT_EQ(bits32.readDWord(HKLM, "SOFTWARE\\Wow6432Node\\Vendor", "Bits"), 32u);
    // Outside SOFTWARE the registry is shared.
    EXPECT_EQ(bits32.readDWord(HKLM, "SYSTEM\\CurrentControlSet\\Services\\Svc", "Start"), 2u);
    // Own and Bits64 see the 64-bit tree: no Bits value, and the plain "txtfile".
    for (RegView view : {RegView::Own, RegView::Bits64}) {
        Registry& r = reg.view(view);
        EXPECT_EQ(r.readValue(HKLM, "SOFTWARE\\Vendor", "Bits").error(), WinError::FileNotFound);
        EXPECT_EQ(r.readString(RootKey::ClassesRoot, ".txt", ""), std::string("txtfile"));
    }

    // A 32-bit Windows has one registry: every view sees it.
    makeHive("SOFTWARE32", "HKEY_LOCAL_MACHINE\\SOFTWARE", kSoftware32Reg);
    // The SOFTWARE32 hive lies in config_ beside the others; this test never checks for stray
    // files.
    OfflineHivePaths single = paths();
    single.software = (config_ / "SOFTWARE32").string();
    OfflineRegistry reg32(single);
    // With no Wow6432Node in its hive, the 32-bit view reads the plain SOFTWARE tree. The same
    // Bits value is found through all three views.
    for (RegView view : {RegView::Own, RegView::Bits64, RegView::Bits32})
        EXPECT_EQ(reg32.view(view).readDWord(HKLM, "SOFTWARE\\Vendor", "Bits"), 32u);
}

TEST_F(OfflineRegistryTest, FollowsSymbolicLinkKeys) {
    OfflineRegistry reg(paths());
    // Into the other hive, and on below the link.
    EXPECT_EQ(reg.subKeys(HKLM, "SOFTWARE\\Links\\Services"), Names{"Svc"});
    // Links\Services leads into the SYSTEM hive's current set, where Svc has Start 2. A part spelt
    // in another case below the link still resolves.
    EXPECT_EQ(reg.readDWord(HKLM, "SOFTWARE\\Links\\services\\Svc", "Start"), 2u);
    // Wow6432Node\Classes is itself a link, and its target holds the 32-bit .txt class.
    EXPECT_EQ(reg.readString(HKLM, "SOFTWARE\\Wow6432Node\\Classes\\.txt", ""),
              std::string("txtfile32"));
    // A loop, and a link to a part of the registry that has no hive here.
    EXPECT_EQ(reg.openKey(HKLM, "SOFTWARE\\Links\\Loop", KeyAccess::Read).error(),
              WinError::FileNotFound);
    // The Loop link points back at itself and ends in FileNotFound instead of looping. The User
    // link points where no hive is loaded.
    EXPECT_EQ(reg.openKey(HKLM, "SOFTWARE\\Links\\User", KeyAccess::Read).error(),
              WinError::FileNotFound);
    // Without the SYSTEM hive the link leads nowhere.
    OfflineHivePaths noSystem = paths();
    // Without the SYSTEM hive the Services link has no target.
    noSystem.system.clear();
    OfflineRegistry softwareOnly(noSystem);
    EXPECT_EQ(softwareOnly.subKeys(HKLM, "SOFTWARE\\Links\\Services").error(),
              WinError::FileNotFound);
}

TEST_F(OfflineRegistryTest, AHiveThatCannotBeReadIsAbsentAndReported) {
    // The merged hive exceeds 4096 bytes, so the 100-byte cut below keeps only part of a real
    // hive.
    const std::string good = readFile(config_ / "SOFTWARE");
    ASSERT_GT(good.size(), 4096u);
    std::string badHeader = good;
    // Only the four-byte signature changes; the rest of the hive stays whole.
    badHeader.replace(0, 4, "xxxx"); // not "regf"
    std::string wrecked = good;
    // Every seventh byte from offset 32 on is flipped. The first 32 bytes, signature included,
    // stay as they were, so the file may pass the first checks and fail deeper in.
    for (std::size_t i = 32; i < wrecked.size(); i += 7)
        wrecked[i] = static_cast<char>(wrecked[i] ^ 0x5a);
    struct Case {
        const char* what;
        std::optional<std::string> bytes; // none: no file at all
        const char* reason;               // null: hivex may open it, and may refuse parts
    };
    const char* const damaged = "damaged or not a registry hive";
    // Each case replaces only the SOFTWARE hive. With a reason given, exactly one problem must
    // start with "cannot read the hive <path>: " and contain that reason, and the hive counts as
    // absent, so HKLM lists only SYSTEM.
    const Case cases[] = {
        {"missing", std::nullopt, "No such file or directory"},
        {"empty", std::string(), damaged},
        {"bad header", badHeader, damaged},
        {"cut short", good.substr(0, 100), damaged},
        {"text", std::string(8192, 'a'), damaged},
        {"wrecked", wrecked, nullptr}, // never a crash
    };
    for (const Case& c : cases) {
        const fs::path path = base_ / "broken";
        // The previous case's file is removed so that "missing" really has none.
        fs::remove(path);
        if (c.bytes) writeFile(path, *c.bytes);
        OfflineHivePaths p = paths();
        p.software = path.string();
        OfflineRegistry reg(p);
        const Names problems = reg.problems();
        if (c.reason) {
            ASSERT_EQ(problems.size(), 1u) << c.what;
            EXPECT_EQ(problems[0].rfind("cannot read the hive " + path.string() + ": ", 0), 0u)
                << problems[0];
            EXPECT_NE(problems[0].find(c.reason), std::string::npos) << problems[0];
            EXPECT_EQ(reg.openKey(HKLM, "SOFTWARE", KeyAccess::Read).error(),
                      WinError::FileNotFound);
            EXPECT_EQ(reg.subKeys(HKLM, ""), Names{"SYSTEM"}) << c.what;
        }
        // Walk whatever can be read.
        std::vector<std::string> todo = {"SOFTWARE"};
        // A breadth-first walk over every key the damaged hive still yields, in both views. It
        // stops after 100 keys whatever the hive reports; the results are ignored and only staying
        // alive counts.
        for (std::size_t i = 0; i < todo.size() && i < 100; ++i) {
            (void)reg.readValues(HKLM, todo[i]);
            (void)reg.view(RegView::Bits32).readValues(HKLM, todo[i]);
            if (Result<Names> subs = reg.subKeys(HKLM, todo[i]))
                for (const std::string& s : *subs)
                    todo.push_back(todo[i] + "\\" + s);
        }
        // The other hives are read as ever.
        EXPECT_EQ(reg.readDWord(HKLM, "SYSTEM\\CurrentControlSet\\Services\\Svc", "Start"), 2u)
            << c.what;
    }
}

// A hive whose header's sequence numbers differ has changes waiting in its
// log files; writing it would let Windows drop them, so it is only read.
TEST_F(OfflineRegistryTest, AHiveWithChangesInItsLogsIsNeverWritten) {
    std::string bytes = readFile(config_ / "SOFTWARE");
    ASSERT_EQ(bytes.substr(0, 4), "regf");
    // Offset 4 holds the primary sequence number. One step ahead, it no longer equals the
    // secondary one.
    bytes[4] = static_cast<char>(bytes[4] + 1); // the primary sequence number, one ahead
    // The header's checksum: the XOR of its first 127 little-endian words.
    std::uint32_t sum = 0;
    // 127 words of 4 bytes cover bytes 0 to 507, and the checksum sits at 508. The changed header
    // still passes its checksum, so only the sequence mismatch is reported.
    for (std::size_t i = 0; i < 508; i += 4) {
        std::uint32_t word = 0;
        for (std::size_t b = 0; b < 4; ++b)
            word |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + b])) << (8 * b);
        sum ^= word;
    }
    for (std::size_t b = 0; b < 4; ++b)
        bytes[508 + b] = static_cast<char>((sum >> (8 * b)) & 0xFF);
    writeFile(config_ / "SOFTWARE", bytes);
    // Writing is allowed, yet this hive is only read. Its change is AccessDenied, its file stays
    // unchanged, no backup appears, and exactly one problem names the log files.
    OfflineRegistry reg(paths(true));
    const std::vector<std::string> problems = reg.problems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("log files"), std::string::npos) << problems[0];
    EXPECT_EQ(reg.readDWord(HKLM, "SOFTWARE\\Vendor", "Count"), 0x102u);
    EXPECT_EQ(reg.writeDWord(HKLM, "SOFTWARE\\Vendor", "Count", 7).error(), WinError::AccessDenied);
    EXPECT_EQ(readFile(config_ / "SOFTWARE"), bytes);
    // Backups are counted before the user hive, which was not touched, takes its write.
    EXPECT_TRUE(backupFiles().empty());
    // The other hives are changed as usual.
    ASSERT_TRUE(reg.writeDWord(RootKey::CurrentUser, "Software\\Vq", "Count", 7).ok());
}

TEST_F(OfflineRegistryTest, ReadOnlyHivesRefuseEveryChange) {
    const std::string before = readFile(config_ / "SOFTWARE");
    OfflineRegistry reg(paths(false));
    const std::string key = "SOFTWARE\\Vendor";
    // Readers open keys with full access; only the change itself is refused.
    EXPECT_TRUE(reg.openKey(HKLM, key, KeyAccess::Full).ok());
    EXPECT_EQ(reg.createKey(HKLM, key + "\\New").error(), WinError::AccessDenied);
    EXPECT_EQ(reg.writeDWord(HKLM, key, "Count", 7).error(), WinError::AccessDenied);
    EXPECT_EQ(reg.deleteValue(HKLM, key, "Count").error(), WinError::AccessDenied);
    EXPECT_EQ(reg.deleteKey(HKLM, key + "\\Mike").error(), WinError::AccessDenied);
    // Missing things are reported as missing first.
    EXPECT_EQ(reg.deleteKey(HKLM, key + "\\Missing").error(), WinError::FileNotFound);
    // A missing value still gets AccessDenied here. With writing allowed, a later test sees
    // FileNotFound.
    EXPECT_EQ(reg.deleteValue(HKLM, key, "Missing").error(), WinError::AccessDenied);
    // Neither the file nor memory changed, and no backup or temporary file appeared.
    EXPECT_EQ(readFile(config_ / "SOFTWARE"), before);
    EXPECT_EQ(reg.readDWord(HKLM, key, "Count"), 0x102u);
    EXPECT_TRUE(backupFiles().empty());
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(OfflineRegistryTest, ChangesReachTheHiveFileAfterOneBackup) {
    const std::string original = readFile(config_ / "SOFTWARE");
    OfflineRegistry reg(paths(true));
    const std::string key = "SOFTWARE\\Vendor";
    ASSERT_TRUE(reg.openKey(HKLM, key, KeyAccess::Full).ok());
    // The missing keys New and Deep are made on the way. The 1252 text is stored as UTF-16, which
    // hivexget prints as UTF-8: é as \xc3\xa9 and \x80 as the three-byte euro sign.
    ASSERT_TRUE(reg.writeString(HKLM, key + "\\New\\Deep", "Path", "C:\\caf\xe9 \x80").ok());
    ASSERT_TRUE(reg.writeDWord(HKLM, key, "count", 7).ok()); // the stored spelling stays
    ASSERT_TRUE(reg.writeMultiString(HKLM, key, "Items", {"a", "b"}).ok());
    ASSERT_TRUE(reg.deleteValue(HKLM, key, "Blob").ok());
    ASSERT_TRUE(reg.createKey(HKLM, key + "\\Made").ok());
    ASSERT_TRUE(reg.deleteKey(HKLM, key + "\\Mike").ok());
    // HKCR writes go into SOFTWARE\Classes, so they are read from the SOFTWARE file and need no
    // backup of their own.
    ASSERT_TRUE(reg.writeString(RootKey::ClassesRoot, ".log", "", "txtfile").ok());
    // Written through CurrentControlSet, the value lands in ControlSet002 of the SYSTEM file.
    ASSERT_TRUE(reg.writeDWord(HKLM, "SYSTEM\\CurrentControlSet\\Services\\Svc", "Start", 4).ok());

    // What hivex's own reader finds in the files.
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor\\New\\Deep", "Path"),
              std::string("C:\\caf\xc3\xa9 \xe2\x82\xac"));
    // hivexget prints a DWord in decimal.
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Count"), std::string("7"));
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Items"),
              std::string("a\nb\n")); // a line per item, then an empty one
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Blob"), std::nullopt);
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Text"), std::string("caf\xc3\xa9"));
    EXPECT_EQ(hivexget("SOFTWARE", "\\Classes\\.log", ""), std::string("txtfile"));
    EXPECT_EQ(hivexget("SYSTEM", "\\ControlSet002\\Services\\Svc", "Start"), std::string("4"));
    // Given only a key, hivexget succeeds when that key exists, so Made is there and Mike is gone.
    EXPECT_TRUE(RunTool("hivexget '" + (config_ / "SOFTWARE").string() + "' '\\Vendor\\Made'").ok);
    EXPECT_FALSE(RunTool("hivexget '" + (config_ / "SOFTWARE").string() + "' '\\Vendor\\Mike'").ok);
    // The registry reads back what it wrote, in its layout.
    EXPECT_EQ(reg.valueNames(HKLM, key),
              (Names{"", "Text", "Expand", "Count", "List", "Wide", "Empty", "Quad", "Items"}));
    // Values written back around a deleted one keep their type and data.
    EXPECT_EQ(reg.readValue(HKLM, key, "Quad"),
              (RegValue{static_cast<ValueType>(11), std::string("\x01\0\0\0\0\0\0\x80", 8)}));
    // The names listed above put Items last, after the surviving values in their old order. List
    // keeps its type and exact bytes.
    EXPECT_EQ(reg.readValue(HKLM, key, "List"),
              (RegValue{ValueType::MultiString, std::string("one\0two\0", 8)}));
    EXPECT_EQ(reg.readValue(HKLM, key, "Items"),
              (RegValue{ValueType::MultiString, std::string("a\0b\0", 4)}));
    // New subkeys take their places in upper-case order: Made and New fall between alpha and Zulu.
    EXPECT_EQ(reg.subKeys(HKLM, key), (Names{"alpha", "Made", "New", "Zulu", "\xc9t\xe9"}));

    // One backup per hive, holding the file as it was before the first change.
    const Names backups = backupFiles();
    // One backup per changed hive. "SOFTWARE-" sorts before "SYSTEM-" because O precedes Y. Each
    // backup was taken before that hive's first change, so the SOFTWARE one holds the original
    // bytes.
    ASSERT_EQ(backups.size(), 2u);
    EXPECT_EQ(backups[0].rfind("SOFTWARE-", 0), 0u) << backups[0];
    EXPECT_EQ(backups[1].rfind("SYSTEM-", 0), 0u) << backups[1];
    EXPECT_EQ(readFile(backup_ / backups[0]), original);
    // backups() reports the same two files.
    EXPECT_EQ(reg.backups().size(), 2u);
    EXPECT_TRUE(strayFiles().empty());

    // A later session keeps the earlier backup and adds its own.
    const std::string second = readFile(config_ / "SOFTWARE");
    {
        // A new registry on the same files backs up again on its first change, keeping the state
        // the first session left. The earlier backup keeps the original, and exactly one of the
        // three backups equals that second state.
        OfflineRegistry again(paths(true));
        ASSERT_TRUE(again.writeDWord(HKLM, key, "Count", 8).ok());
    }
    const Names later = backupFiles();
    ASSERT_EQ(later.size(), 3u);
    EXPECT_EQ(readFile(backup_ / backups[0]), original);
    int matches = 0;
    for (const std::string& name : later)
        matches += readFile(backup_ / name) == second;
    EXPECT_EQ(matches, 1);
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Count"), std::string("8"));
}

TEST_F(OfflineRegistryTest, ChangesThatCannotBeMadeLeaveTheHiveAsItWas) {
    OfflineRegistry reg(paths(true));
    const std::string key = "SOFTWARE\\Vendor";
    // A key with subkeys cannot be deleted, and neither can a hive's root or HKLM's root.
    EXPECT_EQ(reg.deleteKey(HKLM, key).error(), WinError::AccessDenied); // it has subkeys
    EXPECT_EQ(reg.deleteKey(HKLM, "SOFTWARE").error(), WinError::AccessDenied);
    EXPECT_EQ(reg.deleteKey(HKLM, "").error(), WinError::AccessDenied);
    // Creating keys where no hive is loaded, such as HKLM\HARDWARE or under HKU, fails with
    // FileNotFound.
    EXPECT_EQ(reg.createKey(HKLM, "HARDWARE").error(), WinError::FileNotFound);
    EXPECT_EQ(reg.createKey(RootKey::Users, "S-1-5-18").error(), WinError::FileNotFound);
    // With writing allowed, a missing value is reported as FileNotFound.
    EXPECT_EQ(reg.deleteValue(HKLM, key, "Missing").error(), WinError::FileNotFound);
    // Nothing is made below a link that leads out of the hives.
    EXPECT_EQ(reg.createKey(HKLM, "SOFTWARE\\Links\\User\\Made").error(), WinError::FileNotFound);
    // The Loop link never resolves, so a value write through it fails as well.
    EXPECT_EQ(reg.writeDWord(HKLM, "SOFTWARE\\Links\\Loop", "X", 1).error(),
              WinError::FileNotFound);
    // A value name holding a NUL byte is InvalidParameter.
    EXPECT_EQ(reg.writeString(HKLM, key, std::string("a\0b", 3), "x").error(),
              WinError::InvalidParameter);
    // None of the refused changes made a backup.
    EXPECT_TRUE(backupFiles().empty());
}

TEST_F(OfflineRegistryTest, ABackupThatCannotBeWrittenStopsTheChange) {
    const std::string before = readFile(config_ / "SOFTWARE");
    writeFile(base_ / "plain-file", "x");
    OfflineHivePaths p = paths(true);
    // base/plain-file is a file, so no folder can be made below it and the backup fails.
    p.backupFolder = (base_ / "plain-file" / "backup").string(); // below a file: no folder
    OfflineRegistry reg(p);
    // Without a backup nothing is written: both calls fail, and hivexget still reads Count as 258,
    // the 0x102 from the .reg text.
    EXPECT_FALSE(reg.writeDWord(HKLM, "SOFTWARE\\Vendor", "Count", 9).ok());
    EXPECT_FALSE(reg.createKey(HKLM, "SOFTWARE\\Vendor\\New").ok());
    EXPECT_EQ(readFile(config_ / "SOFTWARE"), before);
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Count"), std::string("258"));
    // Memory follows the file: the refused changes are gone there too.
    EXPECT_EQ(reg.readDWord(HKLM, "SOFTWARE\\Vendor", "Count"), 0x102u);
    EXPECT_EQ(reg.openKey(HKLM, "SOFTWARE\\Vendor\\New", KeyAccess::Read).error(),
              WinError::FileNotFound);
    // A refused change comes back as a failed status and does not go into problems(). No temporary
    // file remains.
    EXPECT_TRUE(reg.problems().empty());
    EXPECT_TRUE(strayFiles().empty());

    // No backup folder at all: no change either.
    p.backupFolder.clear();
    // The backup folder is cleared, so this registry has nowhere to back up to.
    OfflineRegistry noBackup(p);
    EXPECT_FALSE(noBackup.writeDWord(HKLM, "SOFTWARE\\Vendor", "Count", 9).ok());
    EXPECT_EQ(readFile(config_ / "SOFTWARE"), before);
}

// Files may not grow beyond `bytes` while it lives (a full disk, for root too).
class FileSizeLimit {
  public:
    // RLIMIT_FSIZE caps how large any file of this process may grow, root included. Going past it
    // raises SIGXFSZ, which would end the process, so the signal is ignored and the write fails
    // with an error. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The old limit and handler return when the object leaves scope, so later writes are not
    // capped.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(OfflineRegistryTest, AFailedWriteLeavesTheLastWholeHive) {
    OfflineRegistry reg(paths(true));
    const std::string key = "SOFTWARE\\Vendor";
    // The first change succeeds and takes the session's one backup, and committed is the hive
    // after it.
    ASSERT_TRUE(reg.writeDWord(HKLM, key, "Count", 1).ok());
    const std::string committed = readFile(config_ / "SOFTWARE");
    {
        // 1024 bytes is below the hive's size, which another test shows exceeds 4096, so writing
        // any whole hive fails.
        FileSizeLimit full(1024);
        const Status failed = reg.writeString(HKLM, key + "\\Lost", "Name", "never");
        EXPECT_FALSE(failed.ok());
        EXPECT_FALSE(reg.writeDWord(HKLM, key, "Count", 2).ok());
    }
    // The file keeps its last whole state, no partial temporary file is left, and memory drops
    // both failed changes.
    EXPECT_EQ(readFile(config_ / "SOFTWARE"), committed);
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Count"), std::string("1"));
    EXPECT_TRUE(strayFiles().empty());
    EXPECT_EQ(reg.readDWord(HKLM, key, "Count"), 1u);
    EXPECT_EQ(reg.openKey(HKLM, key + "\\Lost", KeyAccess::Read).error(), WinError::FileNotFound);
    // The hive takes changes again once the disk has room.
    ASSERT_TRUE(reg.writeDWord(HKLM, key, "Count", 3).ok());
    // The change made once the limit was lifted is in the file.
    EXPECT_EQ(hivexget("SOFTWARE", "\\Vendor", "Count"), std::string("3"));
    // There is no second backup: the one from the first change serves the whole session.
    EXPECT_EQ(backupFiles().size(), 1u);
}

} // namespace
} // namespace vq
