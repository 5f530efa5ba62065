// What every Registry implementation shares: typed values, names without
// case, enumeration, deleting, missing keys and values.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

#include <algorithm>

namespace vq::contract {
namespace {

using Names = std::vector<std::string>;
constexpr RootKey HKCU = RootKey::CurrentUser;

class RegistryContract : public ContractTest {};

TEST_F(RegistryContract, ScratchKeyExistsEmptyAndWritable) {
    EXPECT_TRUE(registry().keyExists(HKCU, keyAt("")));
    EXPECT_TRUE(registry().openKey(HKCU, keyAt(""), KeyAccess::Full));
    EXPECT_EQ(registry().subKeys(HKCU, keyAt("")), Names{});
    EXPECT_EQ(registry().valueNames(HKCU, keyAt("")), Names{});
}

TEST_F(RegistryContract, TheStandardKeysExist) {
    EXPECT_TRUE(registry().keyExists(HKCU, "Software"));
    EXPECT_TRUE(registry().keyExists(RootKey::LocalMachine,
                                     "SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    EXPECT_TRUE(registry().keyExists(RootKey::LocalMachine,
                                     "software\\microsoft\\windows\\currentversion"));
    EXPECT_TRUE(registry().keyExists(HKCU, ""));
}

TEST_F(RegistryContract, TypedValuesComeBackAsWritten) {
    const std::string k = keyAt("");
    ASSERT_TRUE(registry().writeString(HKCU, k, "Text", "hello world"));
    ASSERT_TRUE(
        registry().writeString(HKCU, k, "Expand", "%SystemRoot%\\x.exe", ValueType::ExpandString));
    ASSERT_TRUE(registry().writeDWord(HKCU, k, "Number", 0xDEADBEEF));
    ASSERT_TRUE(registry().writeBinary(HKCU, k, "Bytes", std::string("\0\x01\xFF\x80", 4)));
    ASSERT_TRUE(registry().writeMultiString(HKCU, k, "List", {"one", "two", "three"}));
    ASSERT_TRUE(registry().writeString(HKCU, k, "Empty", ""));

    EXPECT_EQ(registry().readString(HKCU, k, "Text"), "hello world");
    auto expand = registry().readValue(HKCU, k, "Expand");
    ASSERT_TRUE(expand.ok());
    EXPECT_EQ(expand->type, ValueType::ExpandString);
    EXPECT_EQ(expand->data, "%SystemRoot%\\x.exe");
    EXPECT_EQ(registry().readString(HKCU, k, "Expand"), "%SystemRoot%\\x.exe");
    EXPECT_EQ(registry().readDWord(HKCU, k, "Number"), std::uint32_t{0xDEADBEEF});
    auto number = registry().readValue(HKCU, k, "Number");
    ASSERT_TRUE(number.ok());
    EXPECT_EQ(number->type, ValueType::DWord);
    EXPECT_EQ(number->data, std::string("\xEF\xBE\xAD\xDE", 4));
    auto bytes = registry().readValue(HKCU, k, "Bytes");
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(bytes->type, ValueType::Binary);
    EXPECT_EQ(bytes->data, std::string("\0\x01\xFF\x80", 4));
    auto list = registry().readValue(HKCU, k, "List");
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(list->type, ValueType::MultiString);
    EXPECT_EQ(list->data, std::string("one\0two\0three\0", 14));
    EXPECT_EQ(registry().readMultiString(HKCU, k, "List"), (Names{"one", "two", "three"}));
    EXPECT_EQ(registry().readString(HKCU, k, "Empty"), "");

    // The typed reads refuse other types.
    EXPECT_EQ(registry().readDWord(HKCU, k, "Text").error(), WinError::UnsupportedType);
    EXPECT_EQ(registry().readString(HKCU, k, "Number").error(), WinError::UnsupportedType);

    // Overwriting may change the type.
    ASSERT_TRUE(registry().writeDWord(HKCU, k, "Text", 7));
    EXPECT_EQ(registry().readDWord(HKCU, k, "Text"), std::uint32_t{7});
}

TEST_F(RegistryContract, TheDefaultValueIsNamedEmpty) {
    const std::string k = keyAt("");
    EXPECT_FALSE(registry().readValue(HKCU, k, "").ok());
    ASSERT_TRUE(registry().writeString(HKCU, k, "", "default"));
    EXPECT_EQ(registry().readString(HKCU, k, ""), "default");
    EXPECT_EQ(registry().valueNames(HKCU, k), Names{""});
}

TEST_F(RegistryContract, NamesIgnoreCaseAndKeepTheirStoredCase) {
    const std::string k = keyAt("");
    ASSERT_TRUE(registry().writeString(HKCU, k, "MyValue", "1"));
    EXPECT_EQ(registry().readString(HKCU, k, "MYVALUE"), "1");
    ASSERT_TRUE(registry().writeString(HKCU, k, "myvalue", "2"));
    EXPECT_EQ(registry().readString(HKCU, k, "MyValue"), "2");
    EXPECT_EQ(registry().valueNames(HKCU, k), Names{"MyValue"});

    ASSERT_TRUE(registry().createKey(HKCU, keyAt("MixedKey")));
    EXPECT_TRUE(registry().keyExists(HKCU, ansiUpperCase(keyAt("mixedkey"))));
    ASSERT_TRUE(registry().createKey(HKCU, keyAt("MIXEDKEY")));
    EXPECT_EQ(registry().subKeys(HKCU, k), Names{"MixedKey"});
}

TEST_F(RegistryContract, CreateKeyMakesTheMissingParents) {
    ASSERT_TRUE(registry().createKey(HKCU, keyAt("One\\Two\\Three")));
    EXPECT_TRUE(registry().keyExists(HKCU, keyAt("One")));
    EXPECT_TRUE(registry().keyExists(HKCU, keyAt("One\\Two\\Three")));
    EXPECT_EQ(registry().subKeys(HKCU, keyAt("One")), Names{"Two"});
    // Writing a value creates its key as well.
    ASSERT_TRUE(registry().writeDWord(HKCU, keyAt("Made\\ByValue"), "v", 1));
    EXPECT_TRUE(registry().keyExists(HKCU, keyAt("Made\\ByValue")));
}

TEST_F(RegistryContract, SubkeysAreListedInNameOrder) {
    for (const char* name : {"beta", "Alpha", "gamma", "Delta"})
        ASSERT_TRUE(registry().createKey(HKCU, keyAt(name)));
    EXPECT_EQ(registry().subKeys(HKCU, keyAt("")), (Names{"Alpha", "beta", "Delta", "gamma"}));
}

TEST_F(RegistryContract, EveryValueIsListedOnce) {
    // Windows lists values in the order they were written, Wine by name: the
    // order is not part of the contract.
    const std::string k = keyAt("");
    for (const char* name : {"zeta", "Alpha", "mu"})
        ASSERT_TRUE(registry().writeString(HKCU, k, name, name));
    ASSERT_TRUE(registry().writeString(HKCU, k, "alpha", "again"));
    auto names = registry().valueNames(HKCU, k);
    ASSERT_TRUE(names.ok());
    std::sort(names->begin(), names->end());
    EXPECT_EQ(*names, (Names{"Alpha", "mu", "zeta"}));
}

TEST_F(RegistryContract, AKeyIsReadWholeInOneCall) {
    const std::string k = keyAt("All");
    ASSERT_TRUE(registry().writeString(HKCU, k, "", "default"));
    ASSERT_TRUE(
        registry().writeString(HKCU, k, "Path", "%WINDIR%\\x.exe", ValueType::ExpandString));
    ASSERT_TRUE(registry().writeDWord(HKCU, k, "Count", 3));
    ASSERT_TRUE(registry().writeBinary(HKCU, k, "Raw", std::string("\0\xFF", 2)));
    ASSERT_TRUE(registry().writeMultiString(HKCU, k, "Items", {"a", "b"}));
    // A value bigger than the first guess of a buffer.
    const std::string longText(5000, 'x');
    ASSERT_TRUE(registry().writeString(HKCU, k, "Long", longText));
    ASSERT_TRUE(registry().createKey(HKCU, k + "\\Sub"));

    auto values = registry().readValues(HKCU, k);
    ASSERT_TRUE(values);
    // Windows keeps the written order, Wine sorts by name: compare as a set.
    std::sort(values->begin(), values->end(),
              [](const NamedValue& a, const NamedValue& b) { return a.name < b.name; });
    const std::vector<NamedValue> expected{
        {"", {ValueType::String, "default"}},
        {"Count", {ValueType::DWord, std::string("\x03\0\0\0", 4)}},
        {"Items", {ValueType::MultiString, std::string("a\0b\0", 4)}},
        {"Long", {ValueType::String, longText}},
        {"Path", {ValueType::ExpandString, "%WINDIR%\\x.exe"}},
        {"Raw", {ValueType::Binary, std::string("\0\xFF", 2)}},
    };
    ASSERT_EQ(values->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ((*values)[i].name, expected[i].name);
        EXPECT_EQ((*values)[i].value.type, expected[i].value.type) << expected[i].name;
        EXPECT_EQ((*values)[i].value.data, expected[i].value.data) << expected[i].name;
    }
    EXPECT_EQ(Registry::dwordOf((*values)[1].value), std::uint32_t{3});
    EXPECT_EQ(Registry::multiStringOf((*values)[2].value), (Names{"a", "b"}));
    EXPECT_EQ(Registry::stringOf((*values)[4].value), "%WINDIR%\\x.exe");
    EXPECT_EQ(Registry::stringOf((*values)[5].value).error(), WinError::UnsupportedType);
    // A key without values gives an empty list.
    EXPECT_EQ(registry().readValues(HKCU, k + "\\Sub"), std::vector<NamedValue>{});
}

TEST_F(RegistryContract, KeyPathSpellings) {
    ASSERT_TRUE(registry().createKey(HKCU, keyAt("K")));
    EXPECT_TRUE(registry().keyExists(HKCU, keyAt("K\\")));
    EXPECT_TRUE(registry().keyExists(HKCU, backend().scratchKey() + "\\\\K"));
    std::string leadingBackslash = "\\";
    leadingBackslash += keyAt("K");
    EXPECT_FALSE(registry().keyExists(HKCU, leadingBackslash));
    EXPECT_FALSE(registry().deleteKey(HKCU, ""));
}

TEST_F(RegistryContract, StoredTerminatorsAreHandedBackAsWritten) {
    const std::string k = keyAt("");
    ASSERT_TRUE(
        registry().writeValue(HKCU, k, "s", RegValue{ValueType::String, std::string("abc\0", 4)}));
    EXPECT_EQ(registry().readValue(HKCU, k, "s")->data, std::string("abc\0", 4));
    EXPECT_EQ(registry().readString(HKCU, k, "s"), "abc");
    ASSERT_TRUE(registry().writeValue(HKCU, k, "m",
                                      RegValue{ValueType::MultiString, std::string("a\0b", 3)}));
    EXPECT_EQ(registry().readValue(HKCU, k, "m")->data, std::string("a\0b\0", 4));
    ASSERT_TRUE(registry().writeValue(HKCU, k, "e", RegValue{ValueType::MultiString, ""}));
    EXPECT_EQ(registry().readValue(HKCU, k, "e")->data, "");
    ASSERT_TRUE(registry().writeValue(HKCU, k, "d", RegValue{ValueType::DWord, "ab"}));
    EXPECT_EQ(registry().readValue(HKCU, k, "d")->data, "ab");
    EXPECT_EQ(registry().readDWord(HKCU, k, "d").error(), WinError::InvalidData);
}

TEST_F(RegistryContract, MissingKeysAndValues) {
    const std::string missing = keyAt("Missing");
    EXPECT_FALSE(registry().keyExists(HKCU, missing));
    // A missing key and a missing value are both "not found", whatever the call.
    const std::uint32_t notFound = WinError::FileNotFound;
    EXPECT_EQ(registry().openKey(HKCU, missing, KeyAccess::Read).error(), notFound);
    EXPECT_EQ(registry().openKey(HKCU, missing, KeyAccess::Full).error(), notFound);
    EXPECT_EQ(registry().subKeys(HKCU, missing).error(), notFound);
    EXPECT_EQ(registry().valueNames(HKCU, missing).error(), notFound);
    EXPECT_EQ(registry().readValues(HKCU, missing).error(), notFound);
    EXPECT_EQ(registry().readValue(HKCU, missing, "v").error(), notFound);
    EXPECT_EQ(registry().readValue(HKCU, keyAt(""), "nothing").error(), notFound);
    EXPECT_EQ(registry().readString(HKCU, keyAt(""), "nothing").error(), notFound);
    EXPECT_EQ(registry().deleteValue(HKCU, keyAt(""), "nothing").error(), notFound);
    EXPECT_EQ(registry().deleteValue(HKCU, missing, "nothing").error(), notFound);
    EXPECT_EQ(registry().deleteKey(HKCU, missing).error(), notFound);
    // Reading does not create.
    EXPECT_FALSE(registry().keyExists(HKCU, missing));
}

TEST_F(RegistryContract, DeletingValuesAndKeys) {
    const std::string k = keyAt("Del");
    ASSERT_TRUE(registry().writeString(HKCU, k, "a", "1"));
    ASSERT_TRUE(registry().writeString(HKCU, k, "b", "2"));
    ASSERT_TRUE(registry().deleteValue(HKCU, k, "A"));
    EXPECT_EQ(registry().valueNames(HKCU, k), Names{"b"});
    EXPECT_FALSE(registry().readValue(HKCU, k, "a").ok());

    ASSERT_TRUE(registry().createKey(HKCU, k + "\\Child"));
    // A key with a subkey is refused as access denied.
    EXPECT_EQ(registry().deleteKey(HKCU, k).error(), WinError::AccessDenied);
    EXPECT_TRUE(registry().keyExists(HKCU, k));
    EXPECT_TRUE(registry().deleteKey(HKCU, k + "\\CHILD"));
    EXPECT_TRUE(registry().deleteKey(HKCU, k)); // values do not stop it
    EXPECT_FALSE(registry().keyExists(HKCU, k));
}

} // namespace
} // namespace vq::contract
