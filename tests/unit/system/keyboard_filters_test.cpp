// Keyboard filter drivers from UpperFilters, and their removal.

#include "system/keyboard_filters.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

using Names = std::vector<std::string>;

// The fixture writes the UpperFilters multi-string under the keyboard class key of a fake machine,
// and reads it back through a KeyboardFilters bound to that same machine.
class KeyboardFiltersTest : public ::testing::Test {
  protected:
    // ASSERT_TRUE inside a void helper only returns from the helper when it fails; the calling
    // test goes on to its next check.
    void setFilters(const Names& names) {
        ASSERT_TRUE(machine.registry().writeMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                                        UpperFiltersValue, names));
    }
    // Each call reloads the list from the registry and flattens each filter into
    // "name|driverFile", so whole cases compare as plain string vectors.
    Names listed() {
        filters.load();
        Names out;
        for (const KeyboardFilter& f : filters.filters())
            out.push_back(f.name + "|" + f.driverFile);
        return out;
    }
    FakeMachine machine;
    KeyboardFilters filters{machine};
};

} // namespace

// Names are split at each NUL, and an empty name (two NULs in a row) ends the list, so
// "a\0\0b\0\0" yields only "a". Text without a final NUL still gives its last name. A
// 260-character name is accepted, but 261 characters give no result at all, unlike the empty list
// returned for empty input.
TEST(UpperFilterNames, SplitsTheStoredListUpToItsEndOrLimit) {
    using namespace std::string_literals;
    EXPECT_EQ(upperFilterNames("kbdclass\0\0"s), Names{"kbdclass"});
    EXPECT_EQ(upperFilterNames("kbdclass\0spy\0\0"s), (Names{"kbdclass", "spy"}));
    EXPECT_EQ(upperFilterNames("a\0\0b\0\0"s), Names{"a"});
    EXPECT_EQ(upperFilterNames("no end"s), Names{"no end"});
    EXPECT_EQ(upperFilterNames(""s), Names{});
    EXPECT_EQ(upperFilterNames(std::string(260, 'x')), Names{std::string(260, 'x')});
    EXPECT_FALSE(upperFilterNames(std::string(261, 'x')));
}

// The first stored name is kept exactly as stored, even when it equals the removed name or has
// blanks. Later names are trimmed, blank ones are dropped, and any that equal the removed name,
// case included, are dropped. So {"spy","spy"} without "spy" keeps only the first "spy", while
// "Spy" survives.
TEST(UpperFilterNames, RemovalKeepsTheFirstNameAndTheOthersTrimmedDroppingOnlyExactMatches) {
    struct Case {
        Names stored;
        const char* removed;
        Names expected;
    };
    const Case cases[] = {
        {{"kbdclass", "spy", "other"}, "spy", {"kbdclass", "other"}},
        {{"spy", "spy"}, "spy", {"spy"}},
        {{"kbdclass", "Spy"}, "spy", {"kbdclass", "Spy"}},
        {{"kbdclass", " spy "}, "spy", {"kbdclass"}},
        {{" kbdclass ", " logger\t", " spy ", "other "}, "spy", {" kbdclass ", "logger", "other"}},
        {{"kbdclass", "  ", "spy", "other"}, "spy", {"kbdclass", "other"}},
        {{}, "spy", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(upperFiltersWithout(c.stored, c.removed), c.expected) << c.stored.size();
}

// The first stored name is never listed, and later names are trimmed. Each driver file is found
// under system32\Drivers or directly in system32, and "File not found" is reported when it is in
// neither. In {"spy","kbdclass"}, spy is skipped as the first name and kbdclass has no file.
TEST_F(KeyboardFiltersTest, ListsEveryNameAfterTheFirstWithItsDriverFile) {
    machine.files().addFile("C:\\WINDOWS\\system32\\Drivers\\spy.sys", "MZ");
    machine.files().addFile("C:\\WINDOWS\\system32\\logger.sys", "MZ");
    struct Case {
        Names stored;
        Names expected;
    };
    const Case cases[] = {
        {{"kbdclass"}, {}},
        {{"kbdclass", "spy"}, {"spy|C:\\WINDOWS\\system32\\Drivers\\spy.sys"}},
        {{"spy", "kbdclass"}, {"kbdclass|File not found"}},
        {{"kbdclass", "logger", " spy "},
         {"logger|C:\\WINDOWS\\system32\\logger.sys",
          "spy|C:\\WINDOWS\\system32\\Drivers\\spy.sys"}},
    };
    for (const Case& c : cases) {
        setFilters(c.stored);
        EXPECT_EQ(listed(), c.expected) << c.stored.size();
    }
}

// Each step replaces the stored value. A missing key and a plain string value give nothing, while
// a binary value of NUL-separated names is read like a list even without a closing double NUL.
TEST_F(KeyboardFiltersTest, AnUnreadableListGivesNoFilters) {
    EXPECT_EQ(listed(), Names{}); // no key
    ASSERT_TRUE(machine.registry().writeString(RootKey::LocalMachine, KeyboardClassKey,
                                               UpperFiltersValue, "kbdclass spy"));
    EXPECT_EQ(listed(), Names{}); // a plain string is no list
    ASSERT_TRUE(machine.registry().writeBinary(RootKey::LocalMachine, KeyboardClassKey,
                                               UpperFiltersValue,
                                               std::string("kbdclass\0spy\0", 13)));
    EXPECT_EQ(listed(), Names{"spy|File not found"});
    // A 300-character name exceeds the 260 limit, so the whole list is refused, not just that one
    // name.
    setFilters({"kbdclass", std::string(300, 'x')});
    EXPECT_EQ(listed(), Names{});
    setFilters({"kbdclass", "spy"});
    // With writing to the key denied, loading yields no filters even though the value itself is
    // still readable.
    machine.registry().denyWrite(RootKey::LocalMachine, KeyboardClassKey);
    EXPECT_EQ(listed(), Names{});
}

// removalPlan takes an index into filters(), which starts after "kbdclass". Index 1 is therefore
// "spy" in {"first","spy","third"}. remove writes the planned list, moves the driver to a ".del"
// name and drops the entry, leaving two filters.
TEST_F(KeyboardFiltersTest, RemovingTheMiddleNameRewritesTheListAndRenamesItsDriver) {
    const std::string driver = "C:\\WINDOWS\\system32\\Drivers\\spy.sys";
    machine.files().addFile(driver, "MZ");
    setFilters({"kbdclass", "first", "spy", "third"});
    filters.load();
    ASSERT_EQ(filters.filters().size(), 3u);
    const auto plan = filters.removalPlan(1);
    ASSERT_TRUE(plan);
    EXPECT_EQ(*plan, (Names{"kbdclass", "first", "third"}));
    EXPECT_TRUE(filters.remove(1, *plan));
    EXPECT_EQ(machine.registry().readMultiString(RootKey::LocalMachine, KeyboardClassKey,
                                                 UpperFiltersValue),
              (Names{"kbdclass", "first", "third"}));
    EXPECT_FALSE(machine.files().fileExists(driver));
    EXPECT_TRUE(machine.files().fileExists(driver + ".del"));
    EXPECT_EQ(filters.filters().size(), 2u);
}

// With write access denied, a fresh removalPlan gives nothing. Remove with a plan made earlier
// returns false and leaves the driver file under its own name.
TEST_F(KeyboardFiltersTest, AFailedWriteKeepsTheFilterAndItsDriverFile) {
    const std::string driver = "C:\\WINDOWS\\system32\\Drivers\\spy.sys";
    machine.files().addFile(driver, "MZ");
    setFilters({"kbdclass", "spy"});
    filters.load();
    const auto plan = filters.removalPlan(0);
    ASSERT_TRUE(plan);
    machine.registry().denyWrite(RootKey::LocalMachine, KeyboardClassKey);
    EXPECT_FALSE(filters.removalPlan(0));
    EXPECT_FALSE(filters.remove(0, *plan));
    // Passing false as the third argument lifts the write denial again.
    machine.registry().denyWrite(RootKey::LocalMachine, KeyboardClassKey, false);
    EXPECT_TRUE(machine.files().fileExists(driver));
}

// A 32-bit program on 64-bit Windows: its "system32" is SysWOW64, and the
// drivers lie in the real system folder.
TEST_F(KeyboardFiltersTest, On64BitWindowsTheDriverIsFoundAndRenamedWhereItReallyLies) {
    machine.run32BitOn64Bit();
    // Stored as the real folder holds it.
    machine.files().addFile("C:\\WINDOWS\\system32\\drivers\\spy.sys", "MZ spy");
    setFilters({"kbdclass", "spy"});
    // The listed path is spelled "system32\Drivers" as the program builds it, not "drivers" as the
    // file was stored, and it still names the file in the real folder.
    EXPECT_EQ(listed(), Names{"spy|C:\\WINDOWS\\system32\\Drivers\\spy.sys"});

    const auto plan = filters.removalPlan(0);
    ASSERT_TRUE(plan);
    EXPECT_TRUE(filters.remove(0, *plan));
    // After removal, the old name has no contents and the ".del" name holds the original bytes, so
    // the file was moved within the real folder.
    EXPECT_FALSE(machine.files().contents("C:\\WINDOWS\\system32\\drivers\\spy.sys").has_value());
    EXPECT_EQ(machine.files().contents("C:\\WINDOWS\\system32\\drivers\\spy.sys.del"), "MZ spy");
}
