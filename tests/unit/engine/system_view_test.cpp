// A scan's view of 64-bit Windows from the 32-bit program: the real system
// folder and both registries' autostart and service keys.

#include "engine/system_view.h"

#include "platform/fake/fake_machine.h"

#include "shared_values.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using vq::test::HKLM;
const std::string MachineRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const std::string Services = "SYSTEM\\CurrentControlSet\\Services\\Vq";

std::vector<std::string> namesAndData(const std::vector<ViewedValue>& values) {
    std::vector<std::string> out;
    for (const ViewedValue& v : values)
        out.push_back(v.name + "=" + v.value.data);
    return out;
}

TEST(ScanView, On64BitWindowsBothRegistriesAreReadAndSharedKeysOnce) {
    FakeMachine m;
    m.run32BitOn64Bit();
    ASSERT_TRUE(
        m.registry().view(RegView::Bits64).writeString(HKLM, MachineRunKey, "Native", "C:\\n.exe"));
    ASSERT_TRUE(
        m.registry().view(RegView::Bits32).writeString(HKLM, MachineRunKey, "Wow", "C:\\w.exe"));
    // The program's own view shows only the 32-bit entry.
    EXPECT_EQ(m.registry().valueNames(HKLM, MachineRunKey), std::vector<std::string>{"Wow"});

    EXPECT_EQ(scanRegistryViews(m.systemInfo()),
              (std::vector<RegView>{RegView::Bits64, RegView::Bits32}));
    const auto run = readValuesInEveryView(m, HKLM, MachineRunKey);
    EXPECT_EQ(namesAndData(run), (std::vector<std::string>{"Native=C:\\n.exe", "Wow=C:\\w.exe"}));
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].view, RegView::Bits64);
    EXPECT_EQ(run[1].view, RegView::Bits32);

    // The services key is one key in both views: each value once.
    ASSERT_TRUE(m.registry().writeString(HKLM, Services, "ImagePath", "C:\\vq.exe"));
    EXPECT_EQ(namesAndData(readValuesInEveryView(m, HKLM, Services)),
              std::vector<std::string>{"ImagePath=C:\\vq.exe"});
}

TEST(ScanView, On32BitWindowsTheOneRegistryIsReadOnce) {
    FakeMachine m;
    ASSERT_TRUE(m.registry().writeString(HKLM, MachineRunKey, "Only", "C:\\o.exe"));
    EXPECT_EQ(scanRegistryViews(m.systemInfo()), std::vector<RegView>{RegView::Own});
    EXPECT_EQ(namesAndData(readValuesInEveryView(m, HKLM, MachineRunKey)),
              std::vector<std::string>{"Only=C:\\o.exe"});
}

TEST(ScanView, PathsInTheSystemFolderReachTheRealOne) {
    FakeMachine m;
    m.run32BitOn64Bit();
    m.files().addFile("C:\\WINDOWS\\system32\\evil.exe", "MZ evil");
    const struct {
        const char* path;
        const char* native;
    } cases[] = {
        {"C:\\WINDOWS\\system32\\evil.exe", "C:\\WINDOWS\\Sysnative\\evil.exe"},
        {"c:\\windows\\SYSTEM32\\evil.exe", "C:\\WINDOWS\\Sysnative\\evil.exe"},
        {"C:\\WINDOWS\\system32", "C:\\WINDOWS\\Sysnative"},
        {"C:\\WINDOWS\\system32x\\a.exe", "C:\\WINDOWS\\system32x\\a.exe"},
        {"C:\\WINDOWS\\notepad.exe", "C:\\WINDOWS\\notepad.exe"},
        {"D:\\WINDOWS\\system32\\a.exe", "D:\\WINDOWS\\system32\\a.exe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nativeSystemPath(m.systemInfo(), c.path), c.native) << c.path;
    // The file the registry names is found only through the native path.
    EXPECT_FALSE(m.files().fileExists("C:\\WINDOWS\\system32\\evil.exe"));
    EXPECT_TRUE(
        m.files().fileExists(nativeSystemPath(m.systemInfo(), "C:\\WINDOWS\\system32\\evil.exe")));

    // A 32-bit Windows has nothing to map.
    FakeMachine xp;
    EXPECT_EQ(nativeSystemPath(xp.systemInfo(), "C:\\WINDOWS\\system32\\evil.exe"),
              "C:\\WINDOWS\\system32\\evil.exe");
}

} // namespace
} // namespace vq
