// What every Services implementation shares: the Win32 services are listed
// with their configuration and state, key names are found by display name,
// missing services fail, system files carry version strings.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

// Runs the same checks against every Services implementation, using the services already on the
// machine. Each listed entry is read again through config, details and state, and display names
// are mapped back to key names. A made-up name must fail the same way in every call, and requests
// that clash with a service's state are refused without changing it. The version-string checks
// read a system library and a plain text file through the same interface.
class ServicesContract : public ContractTest {
  protected:
    Services& services() { return machine().services(); }
};

TEST_F(ServicesContract, Win32ServicesAreListedWithTheirConfiguration) {
    auto list = services().list();
    ASSERT_TRUE(list.ok());
    ASSERT_FALSE(list->empty());
    int configured = 0;
    for (const ServiceStatusEntry& s : *list) {
        EXPECT_FALSE(s.keyName.empty());
        EXPECT_NE(s.serviceType & ServiceType::Win32, 0u) << s.keyName;
        const auto state = static_cast<std::uint32_t>(s.state);
        EXPECT_TRUE(state >= 1 && state <= 7) << s.keyName;
        auto config = services().config(s.keyName);
        // A service whose configuration cannot be read is skipped rather than failed, but the
        // final count demands that at least one entry passes every check.
        if (!config) continue;
        ++configured;
        // The configuration, the detailed read and the listing must agree on type, display name
        // and binary path for the same key.
        EXPECT_EQ(config->serviceType, s.serviceType) << s.keyName;
        EXPECT_EQ(config->displayName, s.displayName) << s.keyName;
        EXPECT_LE(static_cast<std::uint32_t>(config->startType), 4u) << s.keyName;
        auto details = services().details(s.keyName);
        EXPECT_EQ(details.error, ServiceReadError::None) << s.keyName;
        EXPECT_EQ(details.config.binaryPath, config->binaryPath) << s.keyName;
        EXPECT_TRUE(services().state(s.keyName).ok()) << s.keyName;
    }
    EXPECT_GT(configured, 0);
}

TEST_F(ServicesContract, KeyNamesAreFoundByDisplayName) {
    auto list = services().list();
    ASSERT_TRUE(list.ok());
    ASSERT_FALSE(list->empty());
    int checked = 0;
    for (const ServiceStatusEntry& s : *list) {
        if (s.displayName.empty()) continue;
        auto key = services().keyName(s.displayName);
        ASSERT_TRUE(key.ok()) << s.displayName;
        EXPECT_TRUE(sameText(*key, s.keyName)) << s.displayName;
        // Looking up the lower-cased display name must return the same key, so the search ignores
        // letter case.
        EXPECT_EQ(services().keyName(ansiLowerCase(s.displayName)), key) << s.displayName;
        // The key name works in any case.
        EXPECT_TRUE(services().config(ansiUpperCase(s.keyName)).ok()) << s.keyName;
        // Only the first five entries with a display name are checked, which keeps the test short
        // on machines with many services.
        if (++checked == 5) break;
    }
    EXPECT_GT(checked, 0);
}

TEST_F(ServicesContract, MissingServicesFail) {
    const std::string missing = "VqNoSuchService";
    const std::uint32_t notFound = WinError::ServiceDoesNotExist;
    EXPECT_EQ(services().config(missing).error(), notFound);
    EXPECT_EQ(services().state(missing).error(), notFound);
    EXPECT_EQ(services().keyName("Velqora No Such Service").error(), notFound);
    EXPECT_EQ(services().requestStart(missing).error(), notFound);
    EXPECT_EQ(services().requestStop(missing).error(), notFound);
    EXPECT_EQ(services().setStartType(missing, StartType::Manual).error(), notFound);
    // details returns no error result; it reports the failure in its own fields, naming the open
    // step and keeping the service manager's code.
    const ServiceDetails details = services().details(missing);
    EXPECT_EQ(details.error, ServiceReadError::CannotOpen);
    EXPECT_EQ(details.errorCode, notFound);
}

// Requests that the service manager refuses for the state a service is in;
// neither changes anything on the machine.
TEST_F(ServicesContract, RequestsThatDoNotFitTheStateAreRefused) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no services";
    auto list = services().list();
    ASSERT_TRUE(list);
    const ServiceStatusEntry* running = nullptr;
    const ServiceStatusEntry* stopped = nullptr;
    for (const ServiceStatusEntry& s : *list) {
        // Only the first running and the first stopped entry are kept; the pointers stay valid
        // because list is not changed afterwards.
        if (s.state == ServiceState::Running && !running) running = &s;
        if (s.state == ServiceState::Stopped && !stopped) stopped = &s;
    }
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(services().requestStart(running->keyName).error(), WinError::ServiceAlreadyRunning);
    // A wait on a service that is not pending ends at once with its state.
    int polls = 0;
    // The callback counts each poll, so a count of zero afterwards shows the wait returned without
    // polling.
    ServiceWait wait{machine().clock(), 1000, 10, [&] { ++polls; }, {}};
    EXPECT_EQ(services().waitWhilePending(running->keyName, ServiceState::StartPending, wait),
              ServiceState::Running);
    EXPECT_EQ(polls, 0);
    // start with a wait must be refused like requestStart, and the state read afterwards shows
    // nothing changed.
    EXPECT_EQ(services().start(running->keyName, wait).error(), WinError::ServiceAlreadyRunning);
    EXPECT_EQ(services().state(running->keyName), ServiceState::Running);
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(services().requestStop(stopped->keyName).error(), WinError::ServiceNotActive);
    EXPECT_EQ(services().state(stopped->keyName), ServiceState::Stopped);
}

TEST_F(ServicesContract, ASystemLibraryCarriesVersionStrings) {
    const std::string dll = machine().systemInfo().systemFolder().value() + "\\kernel32.dll";
    ASSERT_TRUE(files().fileExists(dll));
    auto company = services().fileVersionValue(dll, "CompanyName");
    ASSERT_TRUE(company.ok());
    EXPECT_FALSE(company->empty());
    auto version = services().fileVersionValue(dll, "FileVersion");
    ASSERT_TRUE(version.ok());
    EXPECT_FALSE(version->empty());
    // A string name the library does not carry fails, and a missing file fails with FileNotFound.
    EXPECT_FALSE(services().fileVersionValue(dll, "NoSuchString").ok());
    EXPECT_EQ(services().fileVersionValue(at("missing.dll"), "CompanyName").error(),
              WinError::FileNotFound);
}

TEST_F(ServicesContract, AFileWithoutVersionInformationHasNoStrings) {
    ASSERT_TRUE(files().writeFile(at("plain.txt"), "no version here"));
    // A readable file without version resources yields no string.
    EXPECT_FALSE(services().fileVersionValue(at("plain.txt"), "CompanyName").ok());
}

} // namespace
} // namespace vq::contract
