// The links of the in-memory machine that only the fake can show: the
// service manager reading its keys again, running images found by path in
// either order, removing a service or a process.

#include "platform/fake/fake_machine.h"

#include "shared_values.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using vq::test::HKLM;
const std::string Key = "SYSTEM\\CurrentControlSet\\Services\\VqSvc";

class FakeServiceKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeService s;
        s.keyName = "VqSvc";
        s.displayName = "Velqora Service";
        s.binaryPath = "C:\\vq\\svc.exe";
        m.services().add(s);
    }
    FakeMachine m;
};

TEST_F(FakeServiceKeys, TheManagerReadsItsKeysWhenItStartsAgain) {
    m.services().setState("VqSvc", ServiceState::Running);
    ASSERT_TRUE(m.registry().writeDWord(HKLM, Key, "Start", 4));
    ASSERT_TRUE(m.registry().writeString(HKLM, Key, "ImagePath", "C:\\vq\\other.exe",
                                         ValueType::ExpandString));
    ASSERT_TRUE(m.registry().writeString(HKLM, Key, "DisplayName", "Renamed"));
    EXPECT_EQ(m.services().config("VqSvc")->startType, StartType::Manual);

    m.services().restartManager();
    auto config = m.services().config("VqSvc");
    ASSERT_TRUE(config.ok());
    EXPECT_EQ(config->startType, StartType::Disabled);
    EXPECT_EQ(config->binaryPath, "C:\\vq\\other.exe");
    EXPECT_EQ(config->displayName, "Renamed");
    EXPECT_EQ(m.services().keyName("Renamed"), "VqSvc");
    // What the manager knew at run time stays.
    EXPECT_EQ(m.services().state("VqSvc"), ServiceState::Running);
    // The standard services came through too.
    EXPECT_TRUE(m.services().config("Spooler").ok());
}

TEST_F(FakeServiceKeys, KeysWrittenByHandBecomeServicesAndDeletedKeysGo) {
    const std::string hand = "SYSTEM\\CurrentControlSet\\Services\\HandMade";
    ASSERT_TRUE(m.registry().writeDWord(HKLM, hand, "Type", ServiceType::Win32OwnProcess));
    ASSERT_TRUE(m.registry().writeString(HKLM, hand, "ImagePath", "C:\\hand.exe"));
    // Parameters of a driver without a Type of their own are no service.
    ASSERT_TRUE(
        m.registry().writeDWord(HKLM, "SYSTEM\\CurrentControlSet\\Services\\Params", "X", 1));
    m.registry().removeTree(HKLM, Key);
    m.services().restartManager();

    auto hand1 = m.services().config("HandMade");
    ASSERT_TRUE(hand1.ok());
    EXPECT_EQ(hand1->startType, StartType::Manual); // no Start value
    EXPECT_EQ(hand1->displayName, "HandMade");      // no DisplayName: the key name
    EXPECT_EQ(m.services().state("HandMade"), ServiceState::Stopped);
    EXPECT_FALSE(m.services().config("Params").ok());
    EXPECT_FALSE(m.services().config("VqSvc").ok());
}

TEST_F(FakeServiceKeys, RemovingAServiceDeletesItsKey) {
    m.services().remove("vqsvc");
    EXPECT_FALSE(m.registry().keyExists(HKLM, Key));
    m.services().clear();
    EXPECT_EQ(m.registry().subKeys(HKLM, "SYSTEM\\CurrentControlSet\\Services"),
              std::vector<std::string>{});
}

TEST(FakeRunningImages, AreFoundByPathWhicheverCameFirst) {
    FakeMachine m;
    const std::uint32_t early = m.processes().add("C:\\vq\\early.exe");
    m.files().addFile("C:\\vq\\early.exe", "MZ");
    m.files().addFile("C:\\vq\\late.exe", "MZ");
    const std::uint32_t late = m.processes().add("C:\\VQ\\LATE.EXE");
    for (const char* path : {"C:\\vq\\early.exe", "C:\\vq\\late.exe"}) {
        EXPECT_EQ(m.files().deleteFile(path).error(), WinError::AccessDenied) << path;
    }
    // A folder holding a running image cannot be renamed.
    EXPECT_FALSE(m.files().moveFile("C:\\vq", "C:\\vq2", false));
    m.files().addDrive("D", DriveType::Fixed);
    EXPECT_FALSE(m.files().moveFile("C:\\vq\\late.exe", "D:\\late.exe", false));

    m.processes().remove(early);
    EXPECT_TRUE(m.files().deleteFile("C:\\vq\\early.exe"));
    m.processes().clear();
    EXPECT_TRUE(m.files().deleteFile("C:\\vq\\late.exe"));
    (void)late;
}

TEST(FakeClassesRoot, ANewKeyBelowAUsersClassGoesToTheUsersClasses) {
    FakeRegistry r;
    ASSERT_TRUE(r.createKey(RootKey::CurrentUser, "Software\\Classes\\.vq"));
    ASSERT_TRUE(r.createKey(RootKey::LocalMachine, "SOFTWARE\\Classes\\vqfile"));
    ASSERT_TRUE(r.createKey(RootKey::ClassesRoot, ".vq\\ShellNew"));
    ASSERT_TRUE(r.createKey(RootKey::ClassesRoot, "vqfile\\shell\\open"));
    EXPECT_TRUE(r.keyExists(RootKey::CurrentUser, "Software\\Classes\\.vq\\ShellNew"));
    EXPECT_TRUE(r.keyExists(RootKey::LocalMachine, "SOFTWARE\\Classes\\vqfile\\shell\\open"));
    EXPECT_FALSE(r.keyExists(RootKey::CurrentUser, "Software\\Classes\\vqfile"));
    // Deleting through the merged view takes the key it shows.
    ASSERT_TRUE(r.deleteKey(RootKey::ClassesRoot, ".vq\\ShellNew"));
    EXPECT_FALSE(r.keyExists(RootKey::CurrentUser, "Software\\Classes\\.vq\\ShellNew"));
    // The merged view's root lists both sets once.
    ASSERT_TRUE(r.createKey(RootKey::LocalMachine, "SOFTWARE\\Classes\\.VQ"));
    EXPECT_EQ(r.subKeys(RootKey::ClassesRoot, ""), (std::vector<std::string>{".vq", "vqfile"}));
}

} // namespace
} // namespace vq
