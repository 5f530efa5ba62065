// The service manager's list on the in-memory machine, and its rows.

#include "system/service_list.h"
#include "tools/service_rows.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// This is the program path most services here use; giveVersion gives this file its version
// strings.
const char* const AgentExe = "C:\\Program Files\\Agent\\agent.exe";

// The program file with its version strings (only files that exist have them).
void giveVersion(FakeMachine& machine, const std::string& path, const char* company,
                 const char* copyright) {
    // The file is created first, because only existing files have version strings. CompanyName is
    // skipped when company is null, which the Microsoft tests use for the case with no
    // CompanyName, while LegalCopyright is always set.
    machine.files().addFile(path, "MZ");
    FakeServices& services = machine.services();
    if (company != nullptr) services.setFileVersionValue(path, "CompanyName", company);
    services.setFileVersionValue(path, "FileDescription", "Service program");
    services.setFileVersionValue(path, "FileVersion", "1.0.0.1");
    services.setFileVersionValue(path, "InternalName", "svc");
    services.setFileVersionValue(path, "LegalCopyright", copyright);
}

// This builds a FakeService with only its key name, display name and binary path; every other
// field keeps FakeService's defaults.
FakeService service(const char* key, const char* display, std::string path) {
    FakeService s;
    s.keyName = key;
    s.displayName = display;
    s.binaryPath = std::move(path);
    return s;
}

// SetUp empties the fake machine's default services. only() refreshes, expects Listed and exactly
// one record, and returns that record from list.services().
class ServiceListTest : public ::testing::Test {
  protected:
    void SetUp() override { machine.services().clear(); }
    const ServiceRecord& only() {
        EXPECT_EQ(list.refresh(), ServiceListing::Listed);
        EXPECT_EQ(list.services().size(), 1u);
        return list.services().front();
    }
    FakeMachine machine;
    ServiceList list{machine};
};

} // namespace

// ServiceImagePath trims blanks and takes a quoted path up to its closing quote; otherwise it cuts
// at the first blank. When arguments were cut, a path without ".exe" gets it appended
// ("C:\Tools\agent -run now" gives "C:\Tools\agent.exe"), but a bare "C:\Tools\agent" stays as it
// is, and only blanks give "".
TEST(ServiceImagePath, CutsTheProgramOutOfTheConfiguredCommand) {
    struct Case {
        const char* binaryPath;
        const char* program;
    };
    const Case cases[] = {
        {"\"C:\\Program Files\\Agent\\agent.exe\" -service", "C:\\Program Files\\Agent\\agent.exe"},
        {"  \"C:\\Program Files\\Agent\\agent.exe\"  ", "C:\\Program Files\\Agent\\agent.exe"},
        {"C:\\WINDOWS\\system32\\svchost.exe -k netsvcs", "C:\\WINDOWS\\system32\\svchost.exe"},
        {"C:\\Tools\\agent -run now", "C:\\Tools\\agent.exe"},
        {"C:\\Tools\\agent", "C:\\Tools\\agent"},
        {"   ", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ServiceImagePath(c.binaryPath), c.program) << c.binaryPath;
}

// The record keeps the raw binary path with its quotes and arguments, not the cut program path.
// State and start type pass through unchanged as Paused and Disabled.
TEST_F(ServiceListTest, ReadsPathStateAndStartTypeUnderTheKeyName) {
    FakeService s =
        service("AgentSvc", "Agent Service", std::string("\"") + AgentExe + "\" -service");
    s.state = ServiceState::Paused;
    s.startType = StartType::Disabled;
    machine.services().add(s);
    giveVersion(machine, AgentExe, "Microsoft Corporation",
                "\xA9 Microsoft Corporation. All rights reserved.");

    const ServiceRecord& r = only();
    EXPECT_EQ(r.displayName, "Agent Service");
    EXPECT_EQ(r.keyName, "AgentSvc");
    EXPECT_EQ(r.error, ServiceReadError::None);
    EXPECT_EQ(r.binaryPath, "\"C:\\Program Files\\Agent\\agent.exe\" -service");
    EXPECT_EQ(r.state, ServiceState::Paused);
    EXPECT_EQ(r.startType, StartType::Disabled);
    EXPECT_TRUE(r.microsoft);
}

// The mark needs both a CompanyName and a LegalCopyright containing "Microsoft" in exactly that
// case; "MICROSOFT" fails. A file with no version strings fails too, while a service with an empty
// program path is not tested and keeps true.
TEST(ServiceList, OnlyACompleteRunOfVersionStringsNamingMicrosoftCountsAsMicrosoft) {
    struct Case {
        const char* what;
        const char* company;
        const char* copyright; // nullptr: the file has no version strings
        const char* binaryPath;
        bool microsoft;
    };
    const Case cases[] = {
        {"copyright names Microsoft", "Microsoft Corporation", "(C) Microsoft Corp. 1981-2001",
         AgentExe, true},
        {"no CompanyName before the copyright", nullptr, "(C) Microsoft Corporation", AgentExe,
         false},
        {"other case", "Microsoft Corporation", "(C) MICROSOFT CORPORATION", AgentExe, false},
        {"another maker", "Orvandel", "(C) Orvandel Solutions", AgentExe, false},
        {"no version strings", nullptr, nullptr, AgentExe, false},
        {"no program path: not tested", nullptr, nullptr, "", true},
    };
    // Each case gets its own machine, so version strings set for one case cannot reach the next.
    for (const Case& c : cases) {
        FakeMachine fresh;
        fresh.services().clear();
        fresh.services().add(service("AgentSvc", "Agent Service", c.binaryPath));
        if (c.copyright != nullptr) giveVersion(fresh, AgentExe, c.company, c.copyright);
        ServiceList services(fresh);
        ASSERT_EQ(services.refresh(), ServiceListing::Listed);
        ASSERT_EQ(services.services().size(), 1u);
        EXPECT_EQ(services.services()[0].microsoft, c.microsoft) << c.what;
    }
}

// A failure at open or at getting the information replaces all columns with its text. A failure at
// query shows its text followed by the key name. A service whose state cannot be read shows
// "Unknown" with its start type, Manual here.
TEST_F(ServiceListTest, ServicesThatCannotBeReadKeepTheStepThatFailed) {
    struct Case {
        ServiceReadError error;
        bool stateReadable;
        std::vector<std::string> subItems;
    };
    const Case cases[] = {
        {ServiceReadError::CannotOpen, true, {"Can not open service!"}},
        {ServiceReadError::CannotGetInfo, true, {"Can not get information!"}},
        {ServiceReadError::CannotQueryInfo, true, {"Can not query information!", "AgentSvc"}},
        {ServiceReadError::None, false, {"C:\\Tools\\agent.exe", "Unknown", "Manual", "AgentSvc"}},
    };
    for (const Case& c : cases) {
        // SetUp is called by hand to clear the services between cases, because the fixture runs it
        // only once per test.
        SetUp();
        FakeService s = service("AgentSvc", "Agent Service", "C:\\Tools\\agent.exe");
        s.readError = c.error;
        s.stateReadable = c.stateReadable;
        machine.services().add(s);
        const ServiceRecord& r = only();
        EXPECT_EQ(r.error, c.error);
        const std::vector<ListRow> rows =
            serviceRows(list.listing(), list.services(), ServiceIcons::None);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].caption, "Agent Service");
        EXPECT_EQ(rows[0].subItems, c.subItems);
    }
}

// An unavailable manager gives ListFailed, and a version record with platformId 1 gives NotNt.
// Each one empties the services left by an earlier successful refresh.
TEST_F(ServiceListTest, AFailedListingOrA9xSystemGivesNoServices) {
    machine.services().add(service("AgentSvc", "Agent Service", "C:\\Tools\\agent.exe"));
    ASSERT_EQ(list.refresh(), ServiceListing::Listed);
    machine.services().setManagerAvailable(false);
    EXPECT_EQ(list.refresh(), ServiceListing::ListFailed);
    EXPECT_TRUE(list.services().empty());

    machine.services().setManagerAvailable(true);
    VersionRecord windows98;
    windows98.majorVersion = 4;
    windows98.minorVersion = 10;
    windows98.platformId = 1;
    machine.systemInfo().setVersion(windows98);
    EXPECT_EQ(list.refresh(), ServiceListing::NotNt);
    EXPECT_TRUE(list.services().empty());
}

// Rows are sorted by display name regardless of case: Agent, Broken, Print Spooler, task
// Scheduler. The columns are program path, state text, start type text and key name.
TEST(ServiceRows, ColumnsSortingIconsAndPlaceholders) {
    std::vector<ServiceRecord> records(4);
    records[0] = {.displayName = "task Scheduler",
                  .keyName = "Schedule",
                  .binaryPath = "C:\\WINDOWS\\system32\\svchost.exe -k netsvcs",
                  .state = ServiceState::Running,
                  .startType = StartType::Automatic};
    records[1] = {.displayName = "Agent",
                  .keyName = "AgentSvc",
                  .binaryPath = "C:\\a.exe",
                  .state = ServiceState::StopPending,
                  .startType = StartType::Boot,
                  .microsoft = false};
    records[2] = {.displayName = "Print Spooler",
                  .keyName = "Spooler",
                  .binaryPath = "C:\\WINDOWS\\system32\\spoolsv.exe",
                  .state = ServiceState::Paused,
                  .startType = StartType::Manual};
    records[3].displayName = "Broken";
    records[3].keyName = "Broken";
    records[3].error = ServiceReadError::CannotOpen;
    records[3].microsoft = false;

    const std::vector<ListRow> rows =
        serviceRows(ServiceListing::Listed, records, ServiceIcons::ByMaker);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].caption, "Agent");
    // StopPending is shown as "Stopped" and Boot as "Automatic", and the path column here has no
    // arguments to cut.
    EXPECT_EQ(rows[0].subItems,
              (std::vector<std::string>{"C:\\a.exe", "Stopped", "Automatic", "AgentSvc"}));
    // With ByMaker, the readable service marked non-Microsoft gets image 6, while the failed
    // record and the Microsoft-marked spooler both get 3.
    EXPECT_EQ(rows[0].imageIndex, 6);
    EXPECT_EQ(rows[1].caption, "Broken");
    EXPECT_EQ(rows[1].imageIndex, 3);
    EXPECT_EQ(rows[2].caption, "Print Spooler");
    EXPECT_EQ(rows[2].subItems, (std::vector<std::string>{"C:\\WINDOWS\\system32\\spoolsv.exe",
                                                          "Paused", "Manual", "Spooler"}));
    EXPECT_EQ(rows[2].imageIndex, 3);
    EXPECT_EQ(rows[3].caption, "task Scheduler");
    EXPECT_EQ(rows[3].subItems[1], "Running");
    // Every row starts unchecked.
    EXPECT_FALSE(rows[3].checked);

    // The main window's copy carries no icons.
    for (const ListRow& row : serviceRows(ServiceListing::Listed, records, ServiceIcons::None))
        EXPECT_EQ(row.imageIndex, -1) << row.caption;

    // ListFailed and NotNt ignore the records and give a single row with an empty caption and the
    // placeholder text as its only subitem.
    struct Placeholder {
        ServiceListing listing;
        const char* text;
    };
    const Placeholder placeholders[] = {
        {ServiceListing::ListFailed, "Can not get Service List!"},
        {ServiceListing::NotNt, "For Windows NT/2000/XP only!"},
    };
    for (const Placeholder& p : placeholders) {
        const std::vector<ListRow> one = serviceRows(p.listing, records, ServiceIcons::ByMaker);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].caption, "");
        EXPECT_EQ(one[0].subItems, std::vector<std::string>{p.text});
    }
    // A text passed by the caller replaces the default placeholder, even when the record list is
    // empty.
    EXPECT_EQ(serviceRows(ServiceListing::ListFailed, {}, ServiceIcons::None,
                          "Dienstliste nicht lesbar")[0]
                  .subItems,
              std::vector<std::string>{"Dienstliste nicht lesbar"});
}

// svchost.exe runs the code of its services' DLLs: the DLL named by the
// service's Parameters key is what the mark judges.
TEST(ServiceList, AServiceHostedBySvchostIsJudgedByItsServiceDll) {
    // A ServiceDll in the Parameters key replaces the host's file for the mark, and %SystemRoot%
    // expands to C:\WINDOWS. A 32-bit program on 64-bit Windows reads system32 through Sysnative.
    // A DLL without version strings fails the mark even though svchost passes it.
    const std::string svchost = "C:\\WINDOWS\\system32\\svchost.exe";
    struct Case {
        const char* what;
        const char* serviceDll;  // nullptr: no ServiceDll value
        const char* versionPath; // where the DLL's version strings are
        const char* copyright;
        bool wow64Program;
        bool microsoft;
    };
    const Case cases[] = {
        {"a third party's DLL in the shared host", "C:\\Program Files\\Agent\\agentsvc.dll",
         "C:\\Program Files\\Agent\\agentsvc.dll", "(C) Orvandel Solutions", false, false},
        {"Windows' own DLL, variables expanded", "%SystemRoot%\\System32\\wuaueng.dll",
         "C:\\WINDOWS\\system32\\wuaueng.dll", "(C) Microsoft Corporation", false, true},
        {"read through the native system folder by a 32-bit program",
         "%SystemRoot%\\system32\\wuaueng.dll", "C:\\WINDOWS\\Sysnative\\wuaueng.dll",
         "(C) Microsoft Corporation", true, true},
        {"a DLL without version strings", "%SystemRoot%\\system32\\odd.dll", nullptr, nullptr,
         false, false},
        {"no ServiceDll: the host itself", nullptr, nullptr, nullptr, false, true},
    };
    for (const Case& c : cases) {
        FakeMachine fresh;
        fresh.services().clear();
        // This flag decides whether the DLL's version strings are looked up through Sysnative.
        fresh.systemInfo().setWow64Program(c.wow64Program);
        // svchost always carries passing version strings, so any false result comes from the
        // service's DLL.
        giveVersion(fresh, svchost, "Microsoft Corporation", "(C) Microsoft Corporation");
        fresh.services().add(service("AgentSvc", "Agent Service", svchost + " -k netsvcs"));
        if (c.serviceDll != nullptr) {
            ASSERT_TRUE(fresh.registry().writeString(
                RootKey::LocalMachine, "SYSTEM\\CurrentControlSet\\Services\\AgentSvc\\Parameters",
                "ServiceDll", c.serviceDll, ValueType::ExpandString));
        }
        if (c.versionPath != nullptr)
            giveVersion(fresh, c.versionPath, "Some Company", c.copyright);
        ServiceList services(fresh);
        ASSERT_EQ(services.refresh(), ServiceListing::Listed);
        ASSERT_EQ(services.services().size(), 1u);
        EXPECT_EQ(services.services()[0].microsoft, c.microsoft) << c.what;
    }
}

// Without elevation the listing fails like an unavailable manager and leaves no services. Once
// elevation returns, the same list object lists again.
TEST_F(ServiceListTest, AnUnelevatedUserGetsNoList) {
    machine.services().add(service("AgentSvc", "Agent Service", "C:\\Tools\\agent.exe"));
    machine.services().setElevated(false);
    EXPECT_EQ(list.refresh(), ServiceListing::ListFailed);
    EXPECT_TRUE(list.services().empty());
    machine.services().setElevated(true);
    EXPECT_EQ(list.refresh(), ServiceListing::Listed);
}
