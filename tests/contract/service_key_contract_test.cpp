// Services live in the registry: installing one writes its key below
// HKLM\SYSTEM\CurrentControlSet\Services, a new start type its "Start"
// value; a value written straight into the key waits for the service
// manager's next start.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

class ServiceKeyContract : public ContractTest {
  protected:
    void SetUp() override {
        ContractTest::SetUp();
        binary_ = at("vqservice.exe") + " -service";
        name_ = backend().installService("Velqora Contract Service", binary_);
        ASSERT_TRUE(name_.has_value()) << backend().name();
        key_ = "SYSTEM\\CurrentControlSet\\Services\\" + *name_;
    }
    Services& services() { return machine().services(); }
    Result<std::uint32_t> dword(const std::string& value) {
        return registry().readDWord(RootKey::LocalMachine, key_, value);
    }
    Result<std::string> text(const std::string& value) {
        return registry().readString(RootKey::LocalMachine, key_, value);
    }

    std::string binary_;
    std::optional<std::string> name_;
    std::string key_;
};

TEST_F(ServiceKeyContract, AnInstalledServiceHasItsKey) {
    ASSERT_TRUE(registry().keyExists(RootKey::LocalMachine, key_));
    EXPECT_EQ(dword("Type"), 0x10u);
    EXPECT_EQ(dword("Start"), 3u);
    EXPECT_EQ(dword("ErrorControl"), 1u);
    EXPECT_EQ(text("DisplayName"), "Velqora Contract Service");
    EXPECT_EQ(text("ObjectName"), "LocalSystem");
    EXPECT_EQ(text("ImagePath"), binary_);
    auto image = registry().readValue(RootKey::LocalMachine, key_, "ImagePath");
    ASSERT_TRUE(image.ok());
    // Windows keeps the program path as an expandable text; Wine 8 as a plain one.
    EXPECT_EQ(image->type, backend().underWine() ? ValueType::String : ValueType::ExpandString);

    auto config = services().config(*name_);
    ASSERT_TRUE(config.ok());
    EXPECT_EQ(config->binaryPath, binary_);
    EXPECT_EQ(config->startType, StartType::Manual);
    EXPECT_EQ(config->serviceType, ServiceType::Win32OwnProcess);
    EXPECT_EQ(config->displayName, "Velqora Contract Service");
}

TEST_F(ServiceKeyContract, ANewStartTypeIsWrittenToStart) {
    const struct {
        StartType type;
        std::uint32_t start;
    } cases[] = {{StartType::Disabled, 4}, {StartType::Automatic, 2}, {StartType::Manual, 3}};
    for (const auto& c : cases) {
        ASSERT_TRUE(services().setStartType(*name_, c.type)) << c.start;
        EXPECT_EQ(dword("Start"), c.start);
        auto config = services().config(*name_);
        ASSERT_TRUE(config.ok());
        EXPECT_EQ(config->startType, c.type);
    }
}

TEST_F(ServiceKeyContract, ValuesWrittenStraightIntoTheKeyWaitForTheManagersNextStart) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no service manager";
    ASSERT_TRUE(registry().writeDWord(RootKey::LocalMachine, key_, "Start", 4));
    ASSERT_TRUE(registry().writeString(RootKey::LocalMachine, key_, "DisplayName", "Renamed"));
    EXPECT_EQ(dword("Start"), 4u);
    auto config = services().config(*name_);
    ASSERT_TRUE(config.ok());
    EXPECT_EQ(config->startType, StartType::Manual);
    EXPECT_EQ(config->displayName, "Velqora Contract Service");
    EXPECT_FALSE(services().keyName("Renamed").ok());

    // A key written by hand is no service yet.
    const std::string handMade = "SYSTEM\\CurrentControlSet\\Services\\" + *name_ + "Hand";
    ASSERT_TRUE(registry().writeDWord(RootKey::LocalMachine, handMade, "Type", 0x10));
    EXPECT_FALSE(services().config(*name_ + "Hand").ok());
    EXPECT_TRUE(registry().deleteKey(RootKey::LocalMachine, handMade));
}

// The services that need one are found whatever the manager answers for
// them (Wine's EnumDependentServices names none, and its configuration
// leaves the dependencies out, but the keys hold them); the error control
// is read with the configuration.
TEST_F(ServiceKeyContract, DependentsAndErrorControlOfInstalledServices) {
    const auto needing = backend().installService("Velqora Contract Dependent", binary_, {*name_},
                                                  ServiceErrorControl::Normal);
    ASSERT_TRUE(needing.has_value());
    const auto second = backend().installService("Velqora Contract Second", binary_, {*needing},
                                                 ServiceErrorControl::Critical);
    ASSERT_TRUE(second.has_value());
    // The list's first item (Wine 8 writes stray bytes after the list's end).
    const auto needs = registry().readMultiString(
        RootKey::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\" + *needing,
        "DependOnService");
    ASSERT_TRUE(needs.ok());
    ASSERT_FALSE(needs->empty());
    EXPECT_EQ(needs->front(), *name_);

    auto all = services().dependents(*name_, false);
    ASSERT_TRUE(all.ok());
    std::vector<std::string> keys;
    for (const ServiceStatusEntry& e : *all)
        keys.push_back(ansiUpperCase(e.keyName));
    // The one that needs the dependent stops before it.
    EXPECT_EQ(keys, (std::vector<std::string>{ansiUpperCase(*second), ansiUpperCase(*needing)}));
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[1].displayName, "Velqora Contract Dependent");
    EXPECT_EQ((*all)[1].state, ServiceState::Stopped);
    EXPECT_TRUE(services().dependents(*name_, true)->empty()) << "none of them runs";
    EXPECT_TRUE(services().dependents(*second, false)->empty());
    EXPECT_EQ(services().dependents("VqNoSuchService", false).error(),
              WinError::ServiceDoesNotExist);

    EXPECT_EQ(services().config(*name_)->errorControl, ServiceErrorControl::Normal);
    EXPECT_EQ(services().config(*second)->errorControl, ServiceErrorControl::Critical);
    EXPECT_EQ(services().details(*second).config.errorControl, ServiceErrorControl::Critical);
}

} // namespace
} // namespace vq::contract
