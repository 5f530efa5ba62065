// What every Services implementation shares: the Win32 services are listed
// with their configuration and state, key names are found by display name,
// missing services fail, system files carry version strings.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

class ServicesContract : public ContractTest {
  protected:
    Services& services() { return machine().services(); }
};

TEST_F(ServicesContract, Win32ServicesAreListedWithTheirConfiguration) {
    auto list = services().list();
    ASSERT_TRUE(list.has_value());
    ASSERT_FALSE(list->empty());
    int configured = 0;
    for (const ServiceStatusEntry& s : *list) {
        EXPECT_FALSE(s.keyName.empty());
        EXPECT_NE(s.serviceType & ServiceType::Win32, 0u) << s.keyName;
        const auto state = static_cast<std::uint32_t>(s.state);
        EXPECT_TRUE(state >= 1 && state <= 7) << s.keyName;
        auto config = services().config(s.keyName);
        if (!config) continue;
        ++configured;
        EXPECT_EQ(config->serviceType, s.serviceType) << s.keyName;
        EXPECT_EQ(config->displayName, s.displayName) << s.keyName;
        EXPECT_LE(static_cast<std::uint32_t>(config->startType), 4u) << s.keyName;
        auto details = services().details(s.keyName);
        EXPECT_EQ(details.error, ServiceReadError::None) << s.keyName;
        EXPECT_EQ(details.config.binaryPath, config->binaryPath) << s.keyName;
        EXPECT_TRUE(services().state(s.keyName).has_value()) << s.keyName;
    }
    EXPECT_GT(configured, 0);
}

TEST_F(ServicesContract, KeyNamesAreFoundByDisplayName) {
    auto list = services().list();
    ASSERT_TRUE(list.has_value());
    ASSERT_FALSE(list->empty());
    int checked = 0;
    for (const ServiceStatusEntry& s : *list) {
        if (s.displayName.empty()) continue;
        auto key = services().keyName(s.displayName);
        ASSERT_TRUE(key.has_value()) << s.displayName;
        EXPECT_TRUE(sameText(*key, s.keyName)) << s.displayName;
        EXPECT_EQ(services().keyName(ansiLowerCase(s.displayName)), key) << s.displayName;
        // The key name works in any case.
        EXPECT_TRUE(services().config(ansiUpperCase(s.keyName)).has_value()) << s.keyName;
        if (++checked == 5) break;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ServicesContract, MissingServicesFail) {
    const std::string missing = "VqNoSuchService";
    EXPECT_FALSE(services().config(missing).has_value());
    EXPECT_FALSE(services().state(missing).has_value());
    EXPECT_FALSE(services().keyName("Velqora No Such Service").has_value());
    EXPECT_FALSE(services().start(missing));
    EXPECT_FALSE(services().stop(missing));
    EXPECT_FALSE(services().setStartType(missing, StartType::Manual));
    EXPECT_EQ(services().details(missing).error, ServiceReadError::CannotOpen);
}

TEST_F(ServicesContract, ASystemLibraryCarriesVersionStrings) {
    const std::string dll = machine().systemInfo().systemFolder() + "\\kernel32.dll";
    ASSERT_TRUE(files().fileExists(dll));
    auto company = services().fileVersionValue(dll, "CompanyName");
    ASSERT_TRUE(company.has_value());
    EXPECT_FALSE(company->empty());
    auto version = services().fileVersionValue(dll, "FileVersion");
    ASSERT_TRUE(version.has_value());
    EXPECT_FALSE(version->empty());
    EXPECT_FALSE(services().fileVersionValue(dll, "NoSuchString").has_value());
    EXPECT_FALSE(services().fileVersionValue(at("missing.dll"), "CompanyName").has_value());
}

TEST_F(ServicesContract, AFileWithoutVersionInformationHasNoStrings) {
    ASSERT_TRUE(files().writeFile(at("plain.txt"), "no version here"));
    EXPECT_FALSE(services().fileVersionValue(at("plain.txt"), "CompanyName").has_value());
}

} // namespace
} // namespace vq::contract
