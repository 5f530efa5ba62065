// The services of an offline installation, read from and changed in its
// registry: service keys written here as Windows keeps them.

#include "pe_image_bytes.h"
#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_registry.h"
#include "platform/offline/offline_services.h"
#include "result_printer.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// Tests reading and changing the services of an offline installation. A fixture writes service
// keys under this prefix into a fake registry. An OfflineServices object built over that registry
// and a set of fake files then lists services, reads their configuration, finds key names from
// display names, writes start types, orders dependents and reads file version values. Tests change
// the registry directly between calls, and the expectations show that each call reads the registry
// as it stands at that moment.
const std::string Services = "SYSTEM\\CurrentControlSet\\Services\\";

// One service key as add writes it. Start defaults to 3, which config reads back as Manual.
struct Key {
    std::string name;
    std::optional<std::uint32_t> type; // nullopt: no Type value
    std::uint32_t start = 3;
    std::string display; // "" : no DisplayName value
    // Empty leaves ImagePath out; config then reports an empty binaryPath, as for Ntfs.
    std::string image;
    // Written as given, so a name here may differ in case from the key it names, as Beta's "alpha"
    // does.
    std::vector<std::string> dependsOn;
};

class OfflineServicesTest : public ::testing::Test {
  protected:
    // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed write fails the test
    // but add goes on to the remaining values; the key is streamed into the message to show which
    // one failed.
    void add(const Key& k) {
        const std::string key = Services + k.name;
        auto ok = [&](Status written) { ASSERT_TRUE(written) << key; };
        ok(registry_.createKey(RootKey::LocalMachine, key));
        if (k.type) ok(registry_.writeDWord(RootKey::LocalMachine, key, "Type", *k.type));
        ok(registry_.writeDWord(RootKey::LocalMachine, key, "Start", k.start));
        // Always 1, which config reports as ServiceErrorControl::Normal.
        ok(registry_.writeDWord(RootKey::LocalMachine, key, "ErrorControl", 1));
        if (!k.display.empty())
            ok(registry_.writeString(RootKey::LocalMachine, key, "DisplayName", k.display));
        if (!k.image.empty())
            ok(registry_.writeString(RootKey::LocalMachine, key, "ImagePath", k.image,
                                     ValueType::ExpandString));
        if (!k.dependsOn.empty())
            ok(registry_.writeMultiString(RootKey::LocalMachine, key, "DependOnService",
                                          k.dependsOn));
    }
    // Alpha, Beta and Gamma form a chain in which Gamma needs Beta and Beta needs Alpha. kbdfilter
    // and Ntfs are the driver cases, and Orphan has no Type value.
    void SetUp() override {
        add({"Alpha", 0x10, 2, "Alpha Service", "%SystemRoot%\\alpha.exe", {}});
        add({"Beta", 0x20, 3, "", "%SystemRoot%\\system32\\svchost.exe -k netsvcs", {"alpha"}});
        add({"Gamma", 0x110, 4, "Gamma Interactive", "C:\\gamma.exe", {"Beta"}});
        add({"kbdfilter", 0x1, 3, "Keyboard Filter", "system32\\DRIVERS\\kbdfilter.sys", {}});
        add({"Ntfs", 0x2, 1, "", "", {}});
        add({"Orphan", std::nullopt, 2, "Orphan Leftover", "C:\\orphan.exe", {}});
    }
    // Reads Start straight from the registry, so tests see what was stored rather than what
    // services_ reports.
    std::optional<std::uint32_t> storedStart(const std::string& name) {
        return registry_.readDWord(RootKey::LocalMachine, Services + name, "Start").optional();
    }

    // Members are constructed in declaration order, so clock_ must precede files_, and registry_
    // and files_ must precede services_, which is built from them.
    FakeRegistry registry_;
    FakeClock clock_;
    FakeFiles files_{clock_};
    OfflineServices services_{registry_, files_};
};

// Only three of the six keys are listed. kbdfilter and Ntfs, with types 0x1 and 0x2, are left out,
// and so is Orphan, which has no Type. Nothing runs offline, so every entry is Stopped.
TEST_F(OfflineServicesTest, ListHasTheWin32ServicesStoppedWithTheirDisplayNames) {
    auto list = services_.list();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 3u);
    const std::vector<std::tuple<std::string, std::string, std::uint32_t>> expected = {
        {"Alpha", "Alpha Service", 0x10},
        {"Beta", "Beta", 0x20}, // no display name: the key name
        {"Gamma", "Gamma Interactive", 0x110},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ((*list)[i].keyName, std::get<0>(expected[i]));
        EXPECT_EQ((*list)[i].displayName, std::get<1>(expected[i]));
        EXPECT_EQ((*list)[i].serviceType, std::get<2>(expected[i]));
        EXPECT_EQ((*list)[i].state, ServiceState::Stopped);
    }
}

// Without the Services key the listing fails with FileNotFound instead of returning an empty list.
TEST_F(OfflineServicesTest, ListFailsWithoutTheServicesKey) {
    registry_.removeTree(RootKey::LocalMachine, "SYSTEM\\CurrentControlSet\\Services");
    EXPECT_EQ(services_.list().error(), WinError::FileNotFound);
}

// Start values map as 2 to Automatic, 3 to Manual and 1 to System. "BETA" finds the key Beta
// regardless of case, and with no DisplayName the name comes back as asked, "BETA", not as stored.
TEST_F(OfflineServicesTest, ConfigOfServicesAndDrivers) {
    struct Case {
        std::string key;
        std::string binaryPath;
        StartType start;
        std::uint32_t type;
        std::string display;
    };
    const Case cases[] = {
        {"Alpha", "%SystemRoot%\\alpha.exe", StartType::Automatic, 0x10, "Alpha Service"},
        {"BETA", "%SystemRoot%\\system32\\svchost.exe -k netsvcs", StartType::Manual, 0x20, "BETA"},
        {"kbdfilter", "system32\\DRIVERS\\kbdfilter.sys", StartType::Manual, 0x1,
         "Keyboard Filter"},
        {"Ntfs", "", StartType::System, 0x2, "Ntfs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto config = services_.config(c.key);
        ASSERT_TRUE(config);
        EXPECT_EQ(config->binaryPath, c.binaryPath);
        EXPECT_EQ(config->startType, c.start);
        EXPECT_EQ(config->serviceType, c.type);
        EXPECT_EQ(config->displayName, c.display);
        EXPECT_EQ(config->errorControl, ServiceErrorControl::Normal);
    }
}

// Orphan's key exists, but with no Type it is refused like a missing key. A backslash or an empty
// name gives InvalidName. details reports the refusal in its fields instead of failing.
TEST_F(OfflineServicesTest, UnknownNamesAreRefusedByEveryCall) {
    // A missing key, a key without a type, a path into a service's subkeys.
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"Missing", WinError::ServiceDoesNotExist},
        {"Orphan", WinError::ServiceDoesNotExist},
        {"Alpha\\Parameters", WinError::InvalidName},
        {"", WinError::InvalidName},
    };
    for (const auto& [name, code] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(services_.config(name).error(), code);
        EXPECT_EQ(services_.state(name).error(), code);
        EXPECT_EQ(services_.requestStart(name).error(), code);
        EXPECT_EQ(services_.requestStop(name).error(), code);
        EXPECT_EQ(services_.setStartType(name, StartType::Disabled).error(), code);
        EXPECT_EQ(services_.dependents(name, false).error(), code);
        const ServiceDetails d = services_.details(name);
        EXPECT_EQ(d.error, ServiceReadError::CannotOpen);
        EXPECT_EQ(d.errorCode, code);
    }
    // A refused call changes nothing: no key for Missing is created, and Orphan keeps Start 2
    // although setStartType asked for Disabled.
    EXPECT_FALSE(registry_.keyExists(RootKey::LocalMachine, Services + "Missing"));
    EXPECT_EQ(storedStart("Orphan"), 2u);
}

TEST_F(OfflineServicesTest, DetailsGiveTheConfigurationAndStopped) {
    // A lowercase name finds Gamma, whose Start of 4 reads back as Disabled.
    const ServiceDetails d = services_.details("gamma");
    EXPECT_EQ(d.error, ServiceReadError::None);
    EXPECT_EQ(d.errorCode, 0u);
    EXPECT_EQ(d.config.binaryPath, "C:\\gamma.exe");
    EXPECT_EQ(d.config.startType, StartType::Disabled);
    EXPECT_EQ(d.state, ServiceState::Stopped);
    EXPECT_EQ(services_.state("kbdfilter"), ServiceState::Stopped);
}

// Display names match regardless of case. Beta has no DisplayName but is found by its key name,
// and Orphan's display name is not found because its key has no Type.
TEST_F(OfflineServicesTest, KeyNameFindsDisplayNamesWithoutCase) {
    EXPECT_EQ(services_.keyName("alpha service"), std::string("Alpha"));
    EXPECT_EQ(services_.keyName("Beta"), std::string("Beta"));
    EXPECT_EQ(services_.keyName("KEYBOARD FILTER"), std::string("kbdfilter"));
    EXPECT_EQ(services_.keyName("Orphan Leftover").error(), WinError::ServiceDoesNotExist);
    EXPECT_EQ(services_.keyName("Nobody").error(), WinError::ServiceDoesNotExist);
}

// keyName must follow the registry as it is after the listing. The old display name fails, the new
// one and a key added later are found, and a removed key is gone.
TEST_F(OfflineServicesTest, KeyNameFollowsChangesAfterAListing) {
    ASSERT_TRUE(services_.list());
    ASSERT_TRUE(
        registry_.writeString(RootKey::LocalMachine, Services + "Alpha", "DisplayName", "Renamed"));
    add({"Late", 0x10, 3, "Late Arrival", "", {}});
    EXPECT_EQ(services_.keyName("Alpha Service").error(), WinError::ServiceDoesNotExist);
    EXPECT_EQ(services_.keyName("renamed"), std::string("Alpha"));
    EXPECT_EQ(services_.keyName("Late Arrival"), std::string("Late"));
    registry_.removeTree(RootKey::LocalMachine, Services + "Late");
    EXPECT_EQ(services_.keyName("Late Arrival").error(), WinError::ServiceDoesNotExist);
}

// Offline, a start is refused with InvalidFunction, but Gamma's Disabled start type is reported
// first as ServiceDisabled. A stop gives ServiceNotActive. The waiting forms fail with the same
// codes, and the state stays Stopped.
TEST_F(OfflineServicesTest, NothingStartsOrStops) {
    FakeClock clock;
    const ServiceWait wait{clock, 30000, 100, {}, {}};
    EXPECT_EQ(services_.requestStart("Alpha").error(), WinError::InvalidFunction);
    EXPECT_EQ(services_.requestStart("Gamma").error(), WinError::ServiceDisabled);
    EXPECT_EQ(services_.requestStop("Alpha").error(), WinError::ServiceNotActive);
    EXPECT_EQ(services_.start("Alpha", wait).error(), WinError::InvalidFunction);
    EXPECT_EQ(services_.stop("Beta", wait).error(), WinError::ServiceNotActive);
    EXPECT_EQ(services_.state("Alpha"), ServiceState::Stopped);
}

// Rows run in order on one fixture, so later rows see earlier writes. Alpha's 4 from the first row
// is still there when value 5 is refused, and kbdfilter goes 4 and then 0. Gamma keeps its 4 when
// Boot and System are refused.
TEST_F(OfflineServicesTest, SetStartTypeWritesStart) {
    struct Case {
        std::string key;
        StartType type;
        std::uint32_t code;
        std::uint32_t stored; // Start afterwards
    };
    const Case cases[] = {
        {"Alpha", StartType::Disabled, 0, 4},
        {"beta", StartType::Automatic, 0, 2},
        {"kbdfilter", StartType::Disabled, 0, 4},
        {"kbdfilter", StartType::Boot, 0, 0},
        {"Ntfs", StartType::System, 0, 1},
        // Only drivers start with the boot loader or the kernel.
        {"Gamma", StartType::Boot, WinError::InvalidParameter, 4},
        {"Gamma", StartType::System, WinError::InvalidParameter, 4},
        {"Alpha", static_cast<StartType>(5), WinError::InvalidParameter, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + " " + std::to_string(static_cast<int>(c.type)));
        EXPECT_EQ(services_.setStartType(c.key, c.type).error(), c.code);
        EXPECT_EQ(storedStart(c.key), c.stored);
    }
    // The write made through "beta" lands on Beta and reads back as Automatic.
    EXPECT_EQ(services_.config("beta")->startType, StartType::Automatic);
}

// The registry's AccessDenied is passed through, and Start keeps its old value of 2.
TEST_F(OfflineServicesTest, SetStartTypeGivesTheRegistrysRefusal) {
    registry_.denyWrite(RootKey::LocalMachine, Services + "Alpha");
    EXPECT_EQ(services_.setStartType("Alpha", StartType::Disabled).error(), WinError::AccessDenied);
    EXPECT_EQ(storedStart("Alpha"), 2u);
}

// The expected order puts each service ahead of any listed service it depends on. For Alpha,
// Delta, Zeta and Eta come before Gamma, and Gamma comes before Beta, so stopping in list order
// never stops a service while a dependent is still running.
TEST_F(OfflineServicesTest, DependentsInStopOrder) {
    // Delta needs Alpha and Gamma; Epsilon needs a driver; Zeta and Eta need
    // each other and Gamma.
    add({"Delta", 0x10, 3, "Delta", "", {"Gamma", "Alpha"}});
    add({"Epsilon", 0x10, 3, "Epsilon", "", {"kbdfilter"}});
    add({"Eta", 0x10, 3, "Eta", "", {"Zeta", "Gamma"}});
    // Zeta and Eta need each other, yet asking for Zeta yields only Eta, and the cycle does not
    // bring Zeta back into its own list.
    add({"Zeta", 0x20, 3, "Zeta", "", {"Eta"}});
    using Names = std::vector<std::string>;
    const std::pair<std::string, Names> cases[] = {
        // Beta needs Alpha, Gamma needs Beta: Gamma's dependents before it.
        {"Alpha", {"Delta", "Zeta", "Eta", "Gamma", "Beta"}},
        {"Gamma", {"Delta", "Zeta", "Eta"}},
        {"Zeta", {"Eta"}},
        {"kbdfilter", {"Epsilon"}},
        {"Delta", {}},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        auto all = services_.dependents(name, false);
        ASSERT_TRUE(all);
        Names names;
        for (const ServiceStatusEntry& e : *all) {
            names.push_back(e.keyName);
            EXPECT_EQ(e.state, ServiceState::Stopped);
        }
        EXPECT_EQ(names, expected);
        // With only running dependents asked for, every list is empty because nothing runs
        // offline.
        auto running = services_.dependents(name, true);
        ASSERT_TRUE(running);
        EXPECT_TRUE(running->empty());
    }
}

TEST_F(OfflineServicesTest, NoFileProtectionList) {
    // A system path is not reported as protected.
    EXPECT_FALSE(services_.systemFileProtected("C:\\Windows\\system32\\kernel32.dll"));
}

// The guard of system files asks who made a file: the offline machine reads
// it from the file's version resource.
TEST_F(OfflineServicesTest, FileVersionValuesComeFromTheFiles) {
    using namespace vq::test;
    ASSERT_TRUE(files_.createDirectory("C:\\Windows"));
    // kernel32.dll gets a version resource holding a company name but no product name.
    ASSERT_TRUE(files_.writeFile(
        "C:\\Windows\\kernel32.dll",
        peImage({true, 0x80, 16, companyVersion("Microsoft Corporation", "Client DLL", "10.0")})
            .bytes));
    // notepad.exe is built with an empty last argument, and the lookup reports that as
    // ResourceTypeNotFound.
    ASSERT_TRUE(files_.writeFile("C:\\Windows\\notepad.exe", peImage({true, 0x80, 16, ""}).bytes));
    EXPECT_EQ(services_.fileVersionValue("C:\\Windows\\kernel32.dll", "CompanyName"),
              std::string("Microsoft Corporation"));
    // An absent value inside an existing version resource gives ResourceDataNotFound, and a
    // missing file gives FileNotFound.
    EXPECT_EQ(services_.fileVersionValue("C:\\Windows\\kernel32.dll", "ProductName"),
              Result<std::string>(Failure{WinError::ResourceDataNotFound}));
    EXPECT_EQ(services_.fileVersionValue("C:\\Windows\\notepad.exe", "CompanyName"),
              Result<std::string>(Failure{WinError::ResourceTypeNotFound}));
    EXPECT_EQ(services_.fileVersionValue("C:\\Windows\\gone.dll", "CompanyName"),
              Result<std::string>(Failure{WinError::FileNotFound}));
}

} // namespace
} // namespace vq
