// The in-memory machine as a 64-bit Windows running a 32-bit program: the
// 32-bit registry behind HKLM\Software, System32 redirected to SysWOW64,
// Sysnative as the way through.

#include "platform/fake/fake_machine.h"

#include "shared_values.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using vq::test::HKLM;
constexpr RootKey HKCU = RootKey::CurrentUser;
using Names = std::vector<std::string>;

TEST(FakeWow64Registry, TheProgramsOwnViewOfSoftwareIsThe32BitRegistry) {
    FakeRegistry r;
    r.setWow64(true, true);
    Registry& own = r.view(RegView::Own);
    Registry& bits64 = r.view(RegView::Bits64);
    Registry& bits32 = r.view(RegView::Bits32);
    EXPECT_EQ(&own, &r);

    ASSERT_TRUE(own.writeString(HKLM, "SOFTWARE\\Vq", "v", "32"));
    ASSERT_TRUE(bits64.writeString(HKLM, "SOFTWARE\\Vq", "v", "64"));
    EXPECT_EQ(bits32.readString(HKLM, "Software\\vq", "v"), "32");
    EXPECT_EQ(bits64.readString(HKLM, "SOFTWARE\\Wow6432Node\\Vq", "v"), "32");
    // A path naming Wow6432Node itself is not redirected twice.
    EXPECT_EQ(own.readString(HKLM, "SOFTWARE\\Wow6432Node\\Vq", "v"), "32");
    EXPECT_EQ(bits64.readString(HKLM, "SOFTWARE\\Vq", "v"), "64");

    // Shared: HKLM\SYSTEM, the user's Software, classes other than the COM keys.
    const struct {
        RootKey root;
        const char* key;
        const char* stored; // where the 64-bit view finds what the 32-bit view wrote
    } shared[] = {
        {HKLM, "SYSTEM\\CurrentControlSet\\Services\\Vq",
         "SYSTEM\\CurrentControlSet\\Services\\Vq"},
        {HKCU, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
         "Software\\Microsoft\\Windows\\CurrentVersion\\Run"},
        {HKLM, "SOFTWARE\\Classes\\.vq", "SOFTWARE\\Classes\\.vq"},
        {HKLM, "SOFTWARE\\Classes\\CLSID\\{1}", "SOFTWARE\\Classes\\Wow6432Node\\CLSID\\{1}"},
        {HKCU, "Software\\Classes\\Interface\\{2}",
         "Software\\Classes\\Wow6432Node\\Interface\\{2}"},
    };
    for (const auto& c : shared) {
        ASSERT_TRUE(bits32.writeString(c.root, c.key, "w", "x")) << c.key;
        EXPECT_EQ(bits64.readString(c.root, c.stored, "w"), "x") << c.key;
    }
}

TEST(FakeWow64Registry, A32BitWindowsHasOneRegistry) {
    FakeRegistry r;
    ASSERT_TRUE(r.view(RegView::Bits32).writeString(HKLM, "SOFTWARE\\Vq", "v", "1"));
    EXPECT_EQ(r.view(RegView::Bits64).readString(HKLM, "SOFTWARE\\Vq", "v"), "1");
    EXPECT_FALSE(r.keyExists(HKLM, "SOFTWARE\\Wow6432Node"));
}

TEST(FakeWow64Files, System32LeadsToSysWow64AndSysnativeToTheRealOne) {
    FakeMachine m;
    m.run32BitOn64Bit();
    FakeFiles& f = m.files();
    // kernel32.dll exists in both folders; the program's "system32" is SysWOW64.
    EXPECT_EQ(f.contents("C:\\WINDOWS\\SysWOW64\\kernel32.dll")->substr(4), "32-bit kernel32");
    std::string data;
    ASSERT_TRUE(f.readFile("C:\\WINDOWS\\system32\\kernel32.dll", data));
    EXPECT_EQ(data.substr(4), "32-bit kernel32");
    ASSERT_TRUE(f.readFile("c:\\windows\\SYSNATIVE\\kernel32.dll", data));
    EXPECT_EQ(data.substr(4), "Windows NT BASE API Client DLL");
    EXPECT_FALSE(f.fileExists("C:\\WINDOWS\\system32\\ntdll.dll"));
    EXPECT_TRUE(f.fileExists("C:\\WINDOWS\\Sysnative\\ntdll.dll"));

    // Writing through system32 lands in SysWOW64.
    ASSERT_TRUE(f.writeFile("C:\\WINDOWS\\system32\\vq.dll", "32"));
    EXPECT_TRUE(f.contents("C:\\WINDOWS\\SysWOW64\\vq.dll").has_value());
    EXPECT_FALSE(f.contents("C:\\WINDOWS\\system32\\vq.dll").has_value());

    // Folders that are never redirected.
    EXPECT_TRUE(f.fileExists("C:\\WINDOWS\\system32\\drivers\\etc\\hosts"));
    EXPECT_FALSE(f.directoryExists("C:\\WINDOWS\\system32\\drivers"));

    // A listing of system32 is the listing of SysWOW64.
    std::vector<std::string> names;
    auto listed = f.listFiles("C:\\WINDOWS\\system32\\*.dll");
    ASSERT_TRUE(listed);
    for (const FoundFile& found : *listed)
        names.push_back(found.name);
    EXPECT_EQ(names, (Names{"kernel32.dll", "vq.dll"}));
}

} // namespace
} // namespace vq
