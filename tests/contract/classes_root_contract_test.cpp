// HKEY_CLASSES_ROOT is the merged view of the machine's classes
// (HKLM\SOFTWARE\Classes) and the user's (HKCU\Software\Classes). Wine 8
// and the offline machine show only the machine's classes there
// (ContractBackend::mergesUserClasses); the cases say where.

#include "contract/contract_test.h"

namespace vq::contract {
namespace {

// Each test gets a class name that exists in neither class root, and the backend removes it from
// both afterwards.
class ClassesRootContract : public ContractTest {
  protected:
    void SetUp() override {
        ContractTest::SetUp();
        class_ = backend().scratchClass();
    }
    // The class's path below either root's Software\Classes; it is used with LocalMachine and
    // CurrentUser alike. For example, "shell\\open" gives Software\Classes\<class>\shell\open.
    std::string machineKey(const std::string& below = "") {
        return "Software\\Classes\\" + class_ + (below.empty() ? "" : "\\" + below);
    }
    // The same key as seen below ClassesRoot, where the Software\Classes prefix is absent.
    std::string classKey(const std::string& below = "") {
        return class_ + (below.empty() ? "" : "\\" + below);
    }
    // Chooses between the two outcomes the tests accept; both are spelled out, and neither is
    // skipped.
    bool merged() { return backend().mergesUserClasses(); }

    std::string class_;
};

TEST_F(ClassesRootContract, TheMachinesClassesShowThere) {
    ASSERT_TRUE(registry().writeString(RootKey::LocalMachine, machineKey(), "", "machine"));
    ASSERT_TRUE(registry().createKey(RootKey::LocalMachine, machineKey("shell\\open")));
    EXPECT_TRUE(registry().keyExists(RootKey::ClassesRoot, classKey()));
    EXPECT_EQ(registry().readString(RootKey::ClassesRoot, classKey(), ""), "machine");
    EXPECT_EQ(registry().subKeys(RootKey::ClassesRoot, classKey("shell")),
              std::vector<std::string>{"open"});
}

// Both roots hold the class with different default values and different verbs below "shell", so
// the test shows which root wins and whether the subkeys are united.
TEST_F(ClassesRootContract, TheUsersClassesTakePrecedence) {
    ASSERT_TRUE(registry().writeString(RootKey::LocalMachine, machineKey(), "", "machine"));
    ASSERT_TRUE(registry().createKey(RootKey::LocalMachine, machineKey("shell\\open")));
    ASSERT_TRUE(registry().writeString(RootKey::CurrentUser, machineKey(), "", "user"));
    ASSERT_TRUE(registry().writeString(RootKey::CurrentUser, machineKey("shell\\edit"), "", "u"));

    // Sorted as subKeys is compared: the union of the user's "edit" and the machine's "open".
    const std::vector<std::string> both{"edit", "open"};
    if (!merged()) {
        // Wine 8 and the offline machine do not merge: the user's classes never show.
        EXPECT_EQ(registry().readString(RootKey::ClassesRoot, classKey(), ""), "machine");
        EXPECT_FALSE(registry().keyExists(RootKey::ClassesRoot, classKey("shell\\edit")));
        EXPECT_EQ(registry().subKeys(RootKey::ClassesRoot, classKey("shell")),
                  std::vector<std::string>{"open"});
    } else {
        EXPECT_EQ(registry().readString(RootKey::ClassesRoot, classKey(), ""), "user");
        EXPECT_EQ(registry().readString(RootKey::ClassesRoot, classKey("shell\\edit"), ""), "u");
        EXPECT_EQ(registry().subKeys(RootKey::ClassesRoot, classKey("shell")), both);
    }
    // The stored keys are untouched by reading.
    EXPECT_EQ(registry().readString(RootKey::LocalMachine, machineKey(), ""), "machine");
}

// Only the machine's classes hold nothing yet, and the write through ClassesRoot must create the
// class there, with no key appearing for the user.
TEST_F(ClassesRootContract, ANewClassIsWrittenToTheMachinesClasses) {
    ASSERT_TRUE(registry().writeString(RootKey::ClassesRoot, classKey(), "", "new"));
    EXPECT_EQ(registry().readString(RootKey::LocalMachine, machineKey(), ""), "new");
    EXPECT_FALSE(registry().keyExists(RootKey::CurrentUser, machineKey()));
    EXPECT_EQ(registry().readString(RootKey::ClassesRoot, classKey(), ""), "new");
}

// The class exists in both roots, so the write through ClassesRoot has to pick one.
TEST_F(ClassesRootContract, AValueOfAUsersClassIsWrittenToTheUsersKey) {
    ASSERT_TRUE(registry().createKey(RootKey::LocalMachine, machineKey()));
    ASSERT_TRUE(registry().createKey(RootKey::CurrentUser, machineKey()));
    ASSERT_TRUE(registry().writeString(RootKey::ClassesRoot, classKey(), "Written", "x"));
    // Without the merge every value goes through the machine's classes.
    const RootKey holder = merged() ? RootKey::CurrentUser : RootKey::LocalMachine;
    const RootKey other = merged() ? RootKey::LocalMachine : RootKey::CurrentUser;
    // The value must appear only in the chosen root; reading it from the other root fails.
    EXPECT_EQ(registry().readString(holder, machineKey(), "Written"), "x");
    EXPECT_FALSE(registry().readString(other, machineKey(), "Written").ok());
}

} // namespace
} // namespace vq::contract
