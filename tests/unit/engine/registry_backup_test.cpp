// The ".reg" backup of removed registry values: each type as regedit writes
// it, the run's file in "Backups" growing value by value, and a value that
// cannot be kept staying where it is.

#include "engine/registry_backup.h"

#include "platform/fake/fake_machine.h"
#include "reg_file_text.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

namespace {

using vq::test::ProgramFolder;
using vq::test::RunKey;
// The fake clock's start: 15 June 2010, 12:00:00.
const std::string BackupFile = ProgramFolder + "Backups\\Registry 2010-06-15 12-00-00.reg";

// Builds a string from a view of explicit length, so the NULs inside the DWORD, binary and
// multi-string data below are kept; a plain C string would end at the first NUL.
std::string raw(std::string_view bytes) {
    return std::string(bytes);
}

} // namespace

// Every case uses the same root and key, so only the value line differs; the expected text is the
// bracketed key header, that line and a blank line, each ended by CRLF.
TEST(FormatRegValue, WritesEachTypeAsRegeditDoes) {
    struct Case {
        const char* what;
        std::string name;
        RegValue value;
        const char* line;
    };
    // DWORD data is read low byte first: bytes 78 56 34 f2 give dword:f2345678, and two bytes make
    // no DWORD, so they fall back to hex(4). Texts written as UTF-16 give each character two
    // bytes, low first, plus a closing NUL: 0x80 and 0xE4 become ac,20 and e4,00. The multi-string
    // "ab\0c\0" gains one more NUL pair after its last item, and type 11 is written in hex as
    // hex(b).
    const Case cases[] = {
        {"a text with backslashes and quotes",
         "Evil",
         {ValueType::String, "\"C:\\Bad\\evil.exe\" /s"},
         "\"Evil\"=\"\\\"C:\\\\Bad\\\\evil.exe\\\" /s\""},
        {"the default value", "", {ValueType::String, "x.exe"}, "@=\"x.exe\""},
        {"an empty text", "E", {ValueType::String, ""}, "\"E\"=\"\""},
        {"a text with a line break, as hex(1) in UTF-16 with its NUL",
         "N",
         {ValueType::String, "a\r\nb"},
         "\"N\"=hex(1):61,00,0d,00,0a,00,62,00,00,00"},
        {"an expandable text in UTF-16 and its NUL",
         "Path",
         {ValueType::ExpandString, "%Sys%\\x"},
         "\"Path\"=hex(2):25,00,53,00,79,00,73,00,25,00,5c,00,78,00,00,00"},
        {"an expandable text with the euro sign and a-umlaut of code page 1252",
         "Money",
         {ValueType::ExpandString, "\x80\xe4"},
         "\"Money\"=hex(2):ac,20,e4,00,00,00"},
        {"a DWORD",
         "Count",
         {ValueType::DWord, raw({"\x0a\x00\x00\x00", 4})},
         "\"Count\"=dword:0000000a"},
        {"a DWORD with every byte set",
         "Max",
         {ValueType::DWord, raw({"\x78\x56\x34\xf2", 4})},
         "\"Max\"=dword:f2345678"},
        {"a DWORD of the wrong size",
         "Odd",
         {ValueType::DWord, raw({"\x01\x02", 2})},
         "\"Odd\"=hex(4):01,02"},
        {"binary data",
         "Blob",
         {ValueType::Binary, raw({"\x00\xff\x10", 3})},
         "\"Blob\"=hex:00,ff,10"},
        {"empty binary data", "Nothing", {ValueType::Binary, ""}, "\"Nothing\"=hex:"},
        {"a multi-string in UTF-16: each item's NUL and the closing one",
         "List",
         {ValueType::MultiString, raw({"ab\0c\0", 5})},
         "\"List\"=hex(7):61,00,62,00,00,00,63,00,00,00,00,00"},
        {"another type by its number",
         "Q",
         {static_cast<ValueType>(11), raw({"\x01", 1})},
         "\"Q\"=hex(b):01"},
        {"a name with a quote", "say \"hi\"", {ValueType::String, "1"}, "\"say \\\"hi\\\"\"=\"1\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatRegValue(RootKey::LocalMachine, "Software\\Vendor\\App", c.name, c.value),
                  "[HKEY_LOCAL_MACHINE\\Software\\Vendor\\App]\r\n" + std::string(c.line) +
                      "\r\n\r\n")
            << c.what;
    }
}

// DeleteValueKept writes the value to the backup before deleting it and returns whether it
// deleted; the second half shows a new RegistryBackup at the same start time going on in the
// existing file.
TEST(RegistryBackup, AppendsEachValueToTheRunsFileBeforeItIsDeleted) {
    FakeMachine machine;
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Evil", "C:\\Bad\\evil.exe"));
    ASSERT_TRUE(reg.writeDWord(RootKey::LocalMachine, "Software\\Bad", "Flag", 1));
    RegistryBackup backup(machine.files(), machine.clock(), ProgramFolder);
    // path() stays empty until the first value is kept.
    EXPECT_EQ(backup.path(), "");

    EXPECT_TRUE(DeleteValueKept(reg, backup, RootKey::CurrentUser, RunKey, "Evil"));
    // Seconds later, the same run goes on in the same file.
    machine.clock().advance(5000);
    EXPECT_TRUE(DeleteValueKept(reg, backup, RootKey::LocalMachine, "Software\\Bad", "Flag"));
    // A value that is not there is not written down.
    EXPECT_FALSE(DeleteValueKept(reg, backup, RootKey::LocalMachine, "Software\\Bad", "Gone"));

    // The name holds the clock's time at the first write, not the time five seconds later, so one
    // run keeps one file however long it lasts.
    EXPECT_EQ(backup.path(), BackupFile);
    EXPECT_FALSE(reg.readValue(RootKey::CurrentUser, RunKey, "Evil"));
    EXPECT_FALSE(reg.readValue(RootKey::LocalMachine, "Software\\Bad", "Flag"));
    // Entries follow in the order deleted; the absent "Gone" adds none.
    EXPECT_EQ(
        machine.files().contents(BackupFile),
        RegFileText("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
                    "\"Evil\"=\"C:\\\\Bad\\\\evil.exe\"\r\n\r\n"
                    "[HKEY_LOCAL_MACHINE\\Software\\Bad]\r\n"
                    "\"Flag\"=dword:00000001\r\n\r\n"));

    // A later run that gets the same name keeps what is there.
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Again", "a.exe"));
    // Back to the start time, so the later object derives the same file name as the first.
    machine.clock().setNow({2010, 6, 15, 12, 0, 0, 0});
    RegistryBackup later(machine.files(), machine.clock(), ProgramFolder);
    EXPECT_TRUE(DeleteValueKept(reg, later, RootKey::CurrentUser, RunKey, "Again"));
    EXPECT_EQ(later.path(), BackupFile);
    // This file was written by a RegistryBackup and is appended to: its header occurs at offset
    // zero and nowhere after, and both the old entry and the new one are found, searched in
    // widened form as the file holds them.
    const std::string text = machine.files().contents(BackupFile).value_or("");
    const std::string header = RegFileText("");
    EXPECT_EQ(text.rfind(header, 0), 0u);
    EXPECT_EQ(text.find(header, 1), std::string::npos);
    EXPECT_NE(text.find(WidenAscii("\"Evil\"=")), std::string::npos);
    EXPECT_NE(text.find(WidenAscii("\"Again\"=\"a.exe\"")), std::string::npos);
}

TEST(RegistryBackup, AnOlderFileOfTheSameNameIsLeftWhole) {
    FakeMachine machine;
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Evil", "e.exe"));
    const std::string older = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\X]\r\n\"A\"=\"1\"\r\n\r\n";
    // A file already at the run's name, beginning with REGEDIT4 rather than the header RegFileText
    // gives.
    machine.files().addFile(BackupFile, older);
    RegistryBackup backup(machine.files(), machine.clock(), ProgramFolder);
    EXPECT_TRUE(DeleteValueKept(reg, backup, RootKey::CurrentUser, RunKey, "Evil"));
    EXPECT_EQ(machine.files().contents(BackupFile), older);
    // The older file keeps its bytes, and the backup goes to the same name with " (2)" before the
    // extension.
    EXPECT_EQ(backup.path(), ProgramFolder + "Backups\\Registry 2010-06-15 12-00-00 (2).reg");
    EXPECT_EQ(
        machine.files().contents(backup.path()),
        RegFileText("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"
                    "\"Evil\"=\"e.exe\"\r\n\r\n"));
}

TEST(RegistryBackup, AValueThatCannotBeKeptStays) {
    FakeMachine machine;
    Registry& reg = machine.registry();
    ASSERT_TRUE(reg.writeString(RootKey::CurrentUser, RunKey, "Evil", "C:\\Bad\\evil.exe"));
    // Every open of the backup file fails, not only the first, so no value can be written down.
    machine.files().failOn(FileOp::Open, BackupFile, {.once = false});
    RegistryBackup backup(machine.files(), machine.clock(), ProgramFolder);
    // DeleteValueKept returns false and leaves the value, so a value is deleted only once its
    // backup is written.
    EXPECT_FALSE(DeleteValueKept(reg, backup, RootKey::CurrentUser, RunKey, "Evil"));
    EXPECT_EQ(reg.readString(RootKey::CurrentUser, RunKey, "Evil"), "C:\\Bad\\evil.exe");
}

// In these cases a HKEY_LOCAL_MACHINE key under Software in the 32-bit view gains Wow6432Node
// after its first part, whatever the case of "Software"; the 64-bit and own views, other roots,
// keys outside Software, keys already holding Wow6432Node and Software\Classes keep their path.
TEST(RegFileKeyPath, NamesTheKeyOfThe32BitViewWhereItLies) {
    struct Case {
        RegView view;
        RootKey root;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {RegView::Bits32, RootKey::LocalMachine, "Software\\Vendor\\Run",
         "Software\\Wow6432Node\\Vendor\\Run"},
        {RegView::Bits32, RootKey::LocalMachine, "SOFTWARE\\Vendor",
         "SOFTWARE\\Wow6432Node\\Vendor"},
        {RegView::Bits64, RootKey::LocalMachine, "Software\\Vendor", "Software\\Vendor"},
        {RegView::Own, RootKey::LocalMachine, "Software\\Vendor", "Software\\Vendor"},
        {RegView::Bits32, RootKey::CurrentUser, "Software\\Vendor", "Software\\Vendor"},
        {RegView::Bits32, RootKey::LocalMachine, "SYSTEM\\CurrentControlSet\\Services",
         "SYSTEM\\CurrentControlSet\\Services"},
        {RegView::Bits32, RootKey::LocalMachine, "Software\\Wow6432Node\\Vendor",
         "Software\\Wow6432Node\\Vendor"},
        {RegView::Bits32, RootKey::LocalMachine, "Software\\Classes\\CLSID",
         "Software\\Classes\\CLSID"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RegFileKeyPath(c.view, c.root, c.key), c.expected) << c.key;
}
