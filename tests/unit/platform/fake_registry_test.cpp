// The in-memory registry's own features: keys that refuse writing, case
// kept, removal of whole trees.

#include "platform/fake/fake_registry.h"
#include "result_printer.h"

#include "shared_values.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

using Names = std::vector<std::string>;
using vq::test::HKLM;

// denyWrite matches the key without case. Reads and read-only opens still work, and the parent
// opens with full access.
TEST(FakeRegistry, AKeyDeniedForWritingCanStillBeRead) {
    FakeRegistry reg;
    ASSERT_TRUE(reg.writeString(HKLM, "SOFTWARE\\Locked", "v", "1"));
    reg.denyWrite(HKLM, "software\\locked");
    EXPECT_TRUE(reg.keyExists(HKLM, "SOFTWARE\\Locked"));
    const std::uint32_t denied = WinError::AccessDenied;
    EXPECT_EQ(reg.openKey(HKLM, "SOFTWARE\\Locked", KeyAccess::Full).error(), denied);
    EXPECT_TRUE(reg.openKey(HKLM, "SOFTWARE\\Locked", KeyAccess::Read));
    EXPECT_TRUE(reg.openKey(HKLM, "SOFTWARE", KeyAccess::Full));
    EXPECT_EQ(reg.readString(HKLM, "SOFTWARE\\Locked", "v"), "1");
    // Five refused changes follow: value write, value delete, child create, self create and key
    // delete. All five count in failedWrites; the refused full-access open does not.
    EXPECT_EQ(reg.writeString(HKLM, "SOFTWARE\\Locked", "v", "2").error(), denied);
    EXPECT_EQ(reg.deleteValue(HKLM, "SOFTWARE\\Locked", "v").error(), denied);
    EXPECT_EQ(reg.createKey(HKLM, "SOFTWARE\\Locked\\Child").error(), denied);
    EXPECT_FALSE(reg.keyExists(HKLM, "SOFTWARE\\Locked\\Child"));
    EXPECT_EQ(reg.createKey(HKLM, "SOFTWARE\\Locked").error(), denied);
    EXPECT_EQ(reg.deleteKey(HKLM, "SOFTWARE\\Locked").error(), denied);
    EXPECT_EQ(reg.failedWrites(), 5);
    EXPECT_EQ(reg.readString(HKLM, "SOFTWARE\\Locked", "v"), "1");

    // A third argument of false lifts the denial.
    reg.denyWrite(HKLM, "SOFTWARE\\Locked", false);
    EXPECT_TRUE(reg.writeString(HKLM, "SOFTWARE\\Locked", "v", "2"));
}

TEST(FakeRegistry, DenyingAMissingKeyCreatesIt) {
    FakeRegistry reg;
    // The key did not exist; denyWrite creates it and then refuses writing to it.
    reg.denyWrite(RootKey::CurrentUser, "Software\\Policies\\Vq");
    EXPECT_TRUE(reg.keyExists(RootKey::CurrentUser, "Software\\Policies\\Vq"));
    EXPECT_EQ(reg.openKey(RootKey::CurrentUser, "Software\\Policies\\Vq", KeyAccess::Full).error(),
              WinError::AccessDenied);
}

TEST(FakeRegistry, RootsAreSeparate) {
    FakeRegistry reg;
    ASSERT_TRUE(reg.createKey(RootKey::CurrentUser, "Software\\A"));
    EXPECT_FALSE(reg.keyExists(HKLM, "Software\\A"));
    EXPECT_FALSE(reg.keyExists(RootKey::Users, "Software\\A"));
    // An empty path names the root itself, which cannot be deleted.
    EXPECT_FALSE(reg.deleteKey(RootKey::CurrentUser, ""));
}

TEST(FakeRegistry, RemoveTreeTakesEverythingBelow) {
    FakeRegistry reg;
    ASSERT_TRUE(reg.writeDWord(HKLM, "A\\B\\C", "x", 1));
    // The denial on A\B does not stop removeTree, which also matches "a\b" without case.
    reg.denyWrite(HKLM, "A\\B");
    reg.removeTree(HKLM, "a\\b");
    EXPECT_FALSE(reg.keyExists(HKLM, "A\\B\\C"));
    EXPECT_EQ(reg.subKeys(HKLM, "A"), Names{});
}

// Rewriting "a" as "A" keeps its slot and its first spelling. Deleting "b" and writing "B" puts it
// at the end under the new spelling.
TEST(FakeRegistry, ValuesKeepTheirPlaceWhenRewritten) {
    FakeRegistry reg;
    for (const char* n : {"b", "a", "c"})
        ASSERT_TRUE(reg.writeString(HKLM, "K", n, n));
    ASSERT_TRUE(reg.writeDWord(HKLM, "K", "A", 5));
    EXPECT_EQ(reg.valueNames(HKLM, "K"), (Names{"b", "a", "c"}));
    ASSERT_TRUE(reg.deleteValue(HKLM, "K", "b"));
    ASSERT_TRUE(reg.writeString(HKLM, "K", "B", "again"));
    EXPECT_EQ(reg.valueNames(HKLM, "K"), (Names{"a", "c", "B"}));
}

TEST(FakeRegistry, MultiStringsGetTheirLastTerminator) {
    FakeRegistry reg;
    ASSERT_TRUE(
        reg.writeValue(HKLM, "K", "m", RegValue{ValueType::MultiString, std::string("a\0b", 3)}));
    EXPECT_EQ(reg.readValue(HKLM, "K", "m")->data, std::string("a\0b\0", 4));
}

} // namespace
} // namespace vq
