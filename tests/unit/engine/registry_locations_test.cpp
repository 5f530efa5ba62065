// Registry root codes, the registry locations file and the removal of the
// start-up values that refer to a file, on the in-memory machine.

#include "engine/registry_locations.h"

#include "engine/registry_backup.h"
#include "platform/fake/fake_machine.h"
#include "reg_file_text.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// The locations file the fixture writes and that walk and removal both read; it lies in the same
// folder the fixture's backup is given.
const std::string LocationsPath = "C:\\Program Files\\Velqora Pro\\RegBase.rgk";
using vq::test::RunKey;
const std::string RunServicesKey = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServices";

// Ends every line, the last too, with CRLF: {"0", "1"} gives "0\r\n1\r\n".
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

class RegistryLocationsTest : public ::testing::Test {
  protected:
    void putLocations(const std::vector<std::string>& lines) {
        // Each test sets the file's text through this before walking or removing.
        machine.files().addFile(LocationsPath, crlf(lines));
    }
    // Every string value the walk hands over, as "root\key\name=data".
    std::vector<std::string> walked() {
        std::vector<std::string> out;
        // walked_ok keeps what the walk returns, and the callback's values are collected in the
        // order they arrive.
        walked_ok = walkRegistryLocations(
            machine.registry(), machine.files(), LocationsPath, [&](const LocatedValue& v) {
                // The root code goes through RootKeyName, the same name table the RootCodes test
                // checks.
                out.push_back(RootKeyName(v.rootCode) + "\\" + v.keyPath + "\\" + v.name + "=" +
                              v.data);
            });
        return out;
    }
    bool remove(const std::string& path) {
        // The fixture's backup is passed through, so a test can read what removal wrote at
        // backup.path().
        return RemoveRegistryReferences(machine.registry(), machine.files(), LocationsPath, path,
                                        backup);
    }
    bool has(RootKey root, const std::string& key, const std::string& name) {
        // True for a value of any type that reads, so binary and DWORD values count as present.
        return machine.registry().readValue(root, key, name).ok();
    }

    FakeMachine machine;
    RegistryBackup backup{machine.files(), machine.clock(), "C:\\Program Files\\Velqora Pro\\"};
    bool walked_ok = false;
};

} // namespace

// Codes 0 to 4 name the five roots in this order; every other code gives an empty name and no
// root.
TEST(RootCodes, NameAndRootOfEachCodeAndNothingOutsideZeroToFour) {
    struct Case {
        int code;
        const char* name;
        std::optional<RootKey> root;
    };
    const Case cases[] = {
        {0, "HKEY_CLASSES_ROOT", RootKey::ClassesRoot},
        {1, "HKEY_CURRENT_USER", RootKey::CurrentUser},
        {2, "HKEY_LOCAL_MACHINE", RootKey::LocalMachine},
        {3, "HKEY_USERS", RootKey::Users},
        {4, "HKEY_CURRENT_CONFIG", RootKey::CurrentConfig},
        {5, "", std::nullopt},
        {7, "", std::nullopt},
        {-1, "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RootKeyName(c.code), c.name) << c.code;
        EXPECT_EQ(RootKeyHandle(c.code), c.root) << c.code;
    }
}

// The text is a count line, then blocks of three lines: root code, key path and a third line that
// is skipped. Reading stops after count blocks, at a code that is not a number, or where the text
// ends; a count of zero or not a number gives nothing. With count 9, the lone "2" after the first
// block has no key line, so one location results. Numbers may carry blanks and lines may end in a
// bare line feed.
TEST(RegistryLocationsText, ReadsBlocksUntilTheTextOrItsNumbersEnd) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<RegistryLocation> expected;
    };
    const Case cases[] = {
        {"two blocks",
         crlf({"2", "1", "Software\\A", "note", "2", "SOFTWARE\\B", ""}),
         {{1, "Software\\A"}, {2, "SOFTWARE\\B"}}},
        {"count zero", crlf({"0", "1", "Software\\A", "x"}), {}},
        {"count not a number", crlf({"two", "1", "Software\\A", "x"}), {}},
        {"empty file", "", {}},
        {"code not a number ends the reading",
         crlf({"3", "1", "Software\\A", "x", "HKCU", "Software\\B", "x", "2", "Software\\C", "x"}),
         {{1, "Software\\A"}}},
        {"count larger than the blocks",
         crlf({"9", "1", "Software\\A", "x", "2"}),
         {{1, "Software\\A"}}},
        {"last third line missing", "1\r\n3\r\nSoftware\\A", {{3, "Software\\A"}}},
        {"blanks around numbers and bare line feeds",
         " 1 \n 7\nSoftware\\A\n\n",
         {{7, "Software\\A"}}},
        {"count smaller than the blocks",
         crlf({"1", "1", "Software\\A", "x", "2", "Software\\B", "x"}),
         {{1, "Software\\A"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseRegistryLocations(c.text), c.expected) << c.name;
}

// Of the five blocks, code 7 names no root, SOFTWARE\Missing does not exist and SOFTWARE\Locked
// cannot be opened for writing, so values come from the RunKey and RunServicesKey blocks alone;
// the DWORD Count is left out, the expandable Path comes unexpanded, and the walk still reports
// success.
TEST_F(RegistryLocationsTest, WalkGivesStringValuesOfKeysThatOpenWithFullAccess) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(
        reg.writeString(RootKey::CurrentUser, RunKey, "Agent", "C:\\Agent\\agent.exe /min"));
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Path", "%ProgramFiles%\\x.exe",
                                ValueType::ExpandString));
    ASSERT_TRUE(reg.writeDWord(RootKey::CurrentUser, RunKey, "Count", 7));
    ASSERT_TRUE(reg.writeString(RootKey::LocalMachine, RunServicesKey, "Svc", "svc.exe"));
    ASSERT_TRUE(reg.writeString(RootKey::LocalMachine, "SOFTWARE\\Locked", "L", "locked.exe"));
    machine.registry().denyWrite(RootKey::LocalMachine, "SOFTWARE\\Locked");
    putLocations({"5", "1", RunKey, "", "7", RunKey, "a code outside 0..4", "2",
                  "SOFTWARE\\Missing", "", "2", "SOFTWARE\\Locked", "", "2", RunServicesKey, ""});
    EXPECT_EQ(walked(), (std::vector<std::string>{
                            "HKEY_CURRENT_USER\\" + RunKey + "\\Agent=C:\\Agent\\agent.exe /min",
                            "HKEY_CURRENT_USER\\" + RunKey + "\\Path=%ProgramFiles%\\x.exe",
                            "HKEY_LOCAL_MACHINE\\" + RunServicesKey + "\\Svc=svc.exe"}));
    EXPECT_TRUE(walked_ok);
}

// With no file, and with a count that is not a number, the walk reports failure; a count of zero
// is a readable file with nothing in it, so it succeeds yet gives nothing.
TEST_F(RegistryLocationsTest, WalkWithoutTheFileOrItsCountGivesNothing) {
    ASSERT_TRUE(machine.registry().writeString(RootKey::CurrentUser, RunKey, "Agent", "agent.exe"));
    EXPECT_TRUE(walked().empty());
    EXPECT_FALSE(walked_ok);
    putLocations({"one", "1", RunKey, ""});
    EXPECT_TRUE(walked().empty());
    EXPECT_FALSE(walked_ok);
    putLocations({"0", "1", RunKey, ""});
    EXPECT_TRUE(walked().empty());
    EXPECT_TRUE(walked_ok);
}

// A string value is removed when its data names the path, compared without case and also when
// quoted and followed by arguments, or is the path's bare file name alone; "not-evil.exe" ends in
// "evil.exe" without being that name, so it stays, and binary data is not read as text.
TEST_F(RegistryLocationsTest, RemovesValuesNamingThePathOrTheBareFileNameOnly) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Bare", "Evil.EXE"));
    ASSERT_TRUE(
        reg.writeString(RootKey::CurrentUser, RunKey, "Args", "\"C:\\X\\evil.exe\" -hide -now"));
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Other", "C:\\X\\good.exe"));
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Longer", "C:\\Y\\not-evil.exe"));
    ASSERT_TRUE(reg.writeString(RootKey::LocalMachine, RunServicesKey, "Svc", "c:\\x\\EVIL.exe"));
    // The file name as binary data is no string value.
    ASSERT_TRUE(reg.writeValue(RootKey::CurrentUser, RunKey, "Binary",
                               RegValue{ValueType::Binary, "evil.exe"}));
    // Three blocks; the one with code 7 names no root.
    putLocations({"3", "1", RunKey, "", "7", RunKey, "", "2", RunServicesKey, ""});

    // Removal returns true when at least one value was deleted.
    EXPECT_TRUE(remove("C:\\x\\evil.exe"));
    EXPECT_FALSE(has(RootKey::CurrentUser, RunKey, "Bare"));
    EXPECT_FALSE(has(RootKey::CurrentUser, RunKey, "Args"));
    EXPECT_FALSE(has(RootKey::LocalMachine, RunServicesKey, "Svc"));
    EXPECT_TRUE(has(RootKey::CurrentUser, RunKey, "Other"));
    EXPECT_TRUE(has(RootKey::CurrentUser, RunKey, "Longer"));
    EXPECT_TRUE(has(RootKey::CurrentUser, RunKey, "Binary"));
    // Each removed value went to the backup first, in the order removed.
    EXPECT_EQ(
        machine.files().contents(backup.path()),
        RegFileText(
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
            "\"Bare\"=\"Evil.EXE\"\r\n\r\n"
            "[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
            "\"Args\"=\"\\\"C:\\\\X\\\\evil.exe\\\" -hide -now\"\r\n\r\n"
            "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\RunServices]\r\n"
            "\"Svc\"=\"c:\\\\x\\\\EVIL.exe\"\r\n\r\n"));
    // Nothing refers to it any more.
    EXPECT_FALSE(remove("C:\\x\\evil.exe"));
}

// The DWORD named after the file is left, and Software\Elsewhere is listed only under code 7,
// which names no root, so its value stays though its data is the path.
TEST_F(RegistryLocationsTest, RemovalLeavesDwordValuesAndKeysOutsideTheFileAlone) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeDWord(RootKey::CurrentUser, RunKey, "evil.exe", 1));
    ASSERT_TRUE(
        reg.writeString(RootKey::CurrentUser, "Software\\Elsewhere", "E", "C:\\x\\evil.exe"));
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Real", "C:\\x\\evil.exe"));
    putLocations({"2", "7", "Software\\Elsewhere", "", "1", RunKey, ""});
    // The path is in capitals and the data is not, yet they match.
    EXPECT_TRUE(remove("C:\\X\\EVIL.EXE"));
    EXPECT_EQ(reg.readDWord(RootKey::CurrentUser, RunKey, "evil.exe"), 1u);
    EXPECT_TRUE(has(RootKey::CurrentUser, "Software\\Elsewhere", "E"));
    EXPECT_FALSE(has(RootKey::CurrentUser, RunKey, "Real"));
}

// A blank path, one of spaces only and a folder path ending in a backslash all delete nothing and
// return false; even the value with empty data stays, so an empty file name matches nothing.
TEST_F(RegistryLocationsTest, AnEmptyPathDeletesNothing) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "A", "a.exe"));
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Empty", ""));
    putLocations({"1", "1", RunKey, ""});
    for (const char* path : {"", "   ", "C:\\x\\"}) {
        EXPECT_FALSE(remove(path)) << '"' << path << '"';
        EXPECT_TRUE(has(RootKey::CurrentUser, RunKey, "A"));
        EXPECT_TRUE(has(RootKey::CurrentUser, RunKey, "Empty"));
    }
}

// Without the file removal returns false; with the key denied write, the matching value stays and
// removal again returns false.
TEST_F(RegistryLocationsTest, RemovalWithoutTheFileOrWithALockedKeyReportsNothingDeleted) {
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "A", "C:\\x\\evil.exe"));
    EXPECT_FALSE(remove("C:\\x\\evil.exe"));
    putLocations({"1", "1", RunKey, ""});
    machine.registry().denyWrite(RootKey::CurrentUser, RunKey);
    EXPECT_FALSE(remove("C:\\x\\evil.exe"));
    EXPECT_TRUE(has(RootKey::CurrentUser, RunKey, "A"));
}
