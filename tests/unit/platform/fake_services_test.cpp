// The in-memory service manager: start and stop requests that are taken,
// refused or stay pending, the bounded wait for the final state, start
// types, read failures, version strings.

#include "platform/fake/fake_clock.h"
#include "platform/fake/fake_files.h"
#include "platform/fake/fake_services.h"
#include "result_printer.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

// The fixture holds one Win32 service starting Manual and one kernel driver. Members are declared
// clock, then files, then services because each is built on the one before, so reordering them
// would hand over an unconstructed object.
class FakeServicesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        FakeService s;
        s.keyName = "VqSvc";
        s.displayName = "Velqora Test Service";
        s.binaryPath = "C:\\Program Files\\Velqora Pro\\svc.exe";
        services.add(s);
        FakeService driver;
        driver.keyName = "vqdrv";
        driver.displayName = "Velqora Driver";
        driver.serviceType = ServiceType::KernelDriver;
        driver.startType = StartType::System;
        services.add(driver);
    }
    void setPendingPolls(int polls) {
        // add with an existing key name replaces the entry. Copy, change, add is how these tests
        // alter a service.
        FakeService s = *services.find("VqSvc");
        s.pendingPolls = polls;
        services.add(s);
    }
    // A wait of `timeoutMs` in steps of 100 ms that counts its callbacks.
    ServiceWait waitFor(std::uint32_t timeoutMs) {
        return ServiceWait{clock, timeoutMs, 100, [this] { ++callbacks; }, {}};
    }

    FakeClock clock;
    FakeFiles files{clock};
    FakeServices services{files};
    int callbacks = 0;
};

// The driver is left out of the list, yet config still finds it by name, ignoring case.
TEST_F(FakeServicesTest, ListsWin32ServicesOnly) {
    auto list = services.list();
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].keyName, "VqSvc");
    EXPECT_EQ((*list)[0].displayName, "Velqora Test Service");
    EXPECT_EQ((*list)[0].state, ServiceState::Stopped);
    // A driver is still known by name.
    EXPECT_TRUE(services.config("VQDRV").ok());
}

TEST_F(FakeServicesTest, RequestsChangeTheStateOrSayWhyNot) {
    // With no pending polls a request settles at once. calls() keeps each name as passed,
    // including refused and missing ones.
    EXPECT_TRUE(services.requestStart("vqsvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
    EXPECT_EQ(services.requestStart("VqSvc").error(), WinError::ServiceAlreadyRunning);
    EXPECT_TRUE(services.requestStop("VqSvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Stopped);
    EXPECT_EQ(services.requestStop("VqSvc").error(), WinError::ServiceNotActive);
    EXPECT_EQ(services.requestStart("Missing").error(), WinError::ServiceDoesNotExist);
    EXPECT_EQ(services.calls(),
              (std::vector<std::string>{"start vqsvc", "start VqSvc", "stop VqSvc", "stop VqSvc",
                                        "start Missing"}));
}

TEST_F(FakeServicesTest, ARefusingServiceKeepsItsState) {
    // Fail refuses both start and stop with AccessDenied and leaves the state as it was.
    services.setReactions("VqSvc", ServiceReaction::Fail, ServiceReaction::Fail);
    EXPECT_EQ(services.requestStart("VqSvc").error(), WinError::AccessDenied);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Stopped);
    services.setState("VqSvc", ServiceState::Running);
    EXPECT_EQ(services.stop("VqSvc", waitFor(1000)).error(), WinError::AccessDenied);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
}

TEST_F(FakeServicesTest, AServiceStaysPendingForItsPollsThenSettles) {
    // Each state read uses up one pending poll: three reads answer StartPending, and the fourth
    // answers Running.
    setPendingPolls(3);
    ASSERT_TRUE(services.requestStart("VqSvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::StartPending);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::StartPending);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::StartPending);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
}

TEST_F(FakeServicesTest, StartWaitsOnTheClockAndCallsBackBetweenPolls) {
    // Four pending answers give four callbacks and four 100 ms sleeps, so 400 ms pass.
    setPendingPolls(4);
    const std::uint64_t before = clock.tickCount();
    EXPECT_TRUE(services.start("VqSvc", waitFor(30000)));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
    // Four pending answers: four callbacks, each followed by a 100 ms sleep.
    EXPECT_EQ(callbacks, 4);
    EXPECT_EQ(clock.tickCount() - before, 400u);

    setPendingPolls(2);
    callbacks = 0;
    EXPECT_TRUE(services.stop("VqSvc", waitFor(30000)));
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Stopped);
}

TEST_F(FakeServicesTest, AServiceThatStaysPendingRunsOutOfTime) {
    // A 1000 ms limit in 100 ms steps allows ten sleeps. The wait calls back eleven times, one
    // more than it sleeps, before giving up with ServiceRequestTimeout. The service stays
    // StartPending.
    services.setReactions("VqSvc", ServiceReaction::StayPending, ServiceReaction::StayPending);
    const std::uint64_t before = clock.tickCount();
    EXPECT_EQ(services.start("VqSvc", waitFor(1000)).error(), WinError::ServiceRequestTimeout);
    // The limit is kept on the clock: ten sleeps of 100 ms, and no more.
    EXPECT_EQ(clock.tickCount() - before, 1000u);
    EXPECT_EQ(callbacks, 11);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::StartPending);
    // A new request while starting is refused; the wait alone can go on.
    EXPECT_EQ(services.requestStart("VqSvc").error(), WinError::ServiceAlreadyRunning);
    services.finishPending("VqSvc");
    EXPECT_EQ(services.waitWhilePending("VqSvc", ServiceState::StartPending, waitFor(1000)),
              ServiceState::Running);

    // The stop also stays pending. A second stop answers ServiceCannotAcceptControl, and a 500 ms
    // wait times out.
    ASSERT_TRUE(services.requestStop("VqSvc"));
    EXPECT_EQ(services.requestStop("VqSvc").error(), WinError::ServiceCannotAcceptControl);
    EXPECT_EQ(services.waitWhilePending("VqSvc", ServiceState::StopPending, waitFor(500)).error(),
              WinError::ServiceRequestTimeout);
}

TEST_F(FakeServicesTest, AStartThatFallsBackIsNotRunning) {
    // FallBack passes one pending poll and then returns to Stopped, so start answers
    // ServiceNotActive.
    services.setReactions("VqSvc", ServiceReaction::FallBack, ServiceReaction::Succeed);
    setPendingPolls(1);
    EXPECT_EQ(services.start("VqSvc", waitFor(1000)).error(), WinError::ServiceNotActive);
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Stopped);
}

TEST_F(FakeServicesTest, AStateThatCannotBeReadEndsTheWaitWithItsCode) {
    // An unreadable state ends waitWhilePending with AccessDenied before any callback runs.
    setPendingPolls(5);
    ASSERT_TRUE(services.requestStart("VqSvc"));
    FakeService s = *services.find("VqSvc");
    s.stateReadable = false;
    services.add(s);
    EXPECT_EQ(services.waitWhilePending("VqSvc", ServiceState::StartPending, waitFor(1000)).error(),
              WinError::AccessDenied);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(FakeServicesTest, ADisabledServiceDoesNotStart) {
    // setStartType is recorded as "config VqSvc 4" for Disabled. While Disabled, requestStart
    // answers ServiceDisabled; after Automatic it succeeds.
    ASSERT_TRUE(services.setStartType("VqSvc", StartType::Disabled));
    EXPECT_EQ(services.config("VqSvc")->startType, StartType::Disabled);
    EXPECT_EQ(services.requestStart("VqSvc").error(), WinError::ServiceDisabled);
    ASSERT_TRUE(services.setStartType("VqSvc", StartType::Automatic));
    EXPECT_TRUE(services.requestStart("VqSvc"));
    EXPECT_EQ(services.calls().front(), "config VqSvc 4");
}

TEST_F(FakeServicesTest, ReconfigurationCanBeRefused) {
    // With canReconfigure false the change is refused with AccessDenied, and the start type stays
    // Manual.
    FakeService s = *services.find("VqSvc");
    s.canReconfigure = false;
    services.add(s);
    EXPECT_EQ(services.setStartType("VqSvc", StartType::Disabled).error(), WinError::AccessDenied);
    EXPECT_EQ(services.config("VqSvc")->startType, StartType::Manual);
}

TEST_F(FakeServicesTest, DetailsNameTheStepThatFailed) {
    // details names the failed step and its code. CannotQueryInfo makes config fail with
    // AccessDenied while the state stays readable. An unreadable state leaves the error None but
    // gives no state. A missing service fails at CannotOpen with ServiceDoesNotExist.
    auto d = services.details("VqSvc");
    EXPECT_EQ(d.error, ServiceReadError::None);
    EXPECT_EQ(d.errorCode, 0u);
    EXPECT_EQ(d.config.binaryPath, "C:\\Program Files\\Velqora Pro\\svc.exe");
    EXPECT_EQ(d.state, ServiceState::Stopped);

    FakeService s = *services.find("VqSvc");
    s.readError = ServiceReadError::CannotQueryInfo;
    services.add(s);
    d = services.details("VqSvc");
    EXPECT_EQ(d.error, ServiceReadError::CannotQueryInfo);
    EXPECT_EQ(d.errorCode, WinError::AccessDenied);
    EXPECT_EQ(services.config("VqSvc").error(), WinError::AccessDenied);
    EXPECT_TRUE(services.state("VqSvc").ok());

    s.readError = ServiceReadError::None;
    s.stateReadable = false;
    services.add(s);
    d = services.details("VqSvc");
    EXPECT_EQ(d.error, ServiceReadError::None);
    EXPECT_FALSE(d.state.has_value());
    d = services.details("Missing");
    EXPECT_EQ(d.error, ServiceReadError::CannotOpen);
    EXPECT_EQ(d.errorCode, WinError::ServiceDoesNotExist);
}

TEST_F(FakeServicesTest, KeyNamesByDisplayNameIgnoreCase) {
    // Lookup by display name ignores case; an unknown name answers ServiceDoesNotExist.
    EXPECT_EQ(services.keyName("velqora test service"), "VqSvc");
    EXPECT_EQ(services.keyName("Nothing").error(), WinError::ServiceDoesNotExist);
}

TEST_F(FakeServicesTest, AnUnavailableManagerDeniesEverything) {
    // With the manager unavailable, list, config, requests and name lookups all answer
    // AccessDenied.
    services.setManagerAvailable(false);
    EXPECT_EQ(services.list().error(), WinError::AccessDenied);
    EXPECT_EQ(services.config("VqSvc").error(), WinError::AccessDenied);
    EXPECT_EQ(services.requestStart("VqSvc").error(), WinError::AccessDenied);
    EXPECT_EQ(services.keyName("Velqora Test Service").error(), WinError::AccessDenied);
}

TEST_F(FakeServicesTest, VersionStringsComeFromTheirTableForExistingFiles) {
    // Path and value name match without case. An existing file with no entries gives
    // ResourceTypeNotFound. A listed file lacking the value gives ResourceDataNotFound. A missing
    // file gives FileNotFound.
    files.addFile("C:\\Program Files\\X\\x.exe", "MZ");
    files.addFile("C:\\y.exe", "MZ");
    services.setFileVersionValue("C:\\Program Files\\X\\x.exe", "CompanyName", "X Corp");
    EXPECT_EQ(services.fileVersionValue("c:\\program files\\x\\X.EXE", "companyname"), "X Corp");
    EXPECT_EQ(services.fileVersionValue("C:\\Program Files\\X\\x.exe", "FileVersion").error(),
              WinError::ResourceDataNotFound);
    EXPECT_EQ(services.fileVersionValue("C:\\y.exe", "CompanyName").error(),
              WinError::ResourceTypeNotFound);
    EXPECT_EQ(services.fileVersionValue("C:\\z.exe", "CompanyName").error(),
              WinError::FileNotFound);
}

} // namespace
} // namespace vq
