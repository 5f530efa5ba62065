// The in-memory service manager: start and stop that succeed, fail or stay
// pending, start types, read failures, version strings.

#include "platform/fake/fake_services.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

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
    FakeServices services;
};

TEST_F(FakeServicesTest, ListsWin32ServicesOnly) {
    auto list = services.list();
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].keyName, "VqSvc");
    EXPECT_EQ((*list)[0].displayName, "Velqora Test Service");
    EXPECT_EQ((*list)[0].state, ServiceState::Stopped);
    // A driver is still known by name.
    EXPECT_TRUE(services.config("VQDRV").has_value());
}

TEST_F(FakeServicesTest, StartAndStopChangeTheState) {
    EXPECT_TRUE(services.start("vqsvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
    EXPECT_FALSE(services.start("VqSvc")); // already running
    EXPECT_TRUE(services.stop("VqSvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Stopped);
    EXPECT_FALSE(services.stop("VqSvc")); // already stopped
    EXPECT_EQ(services.calls(),
              (std::vector<std::string>{"start vqsvc", "start VqSvc", "stop VqSvc", "stop VqSvc"}));
}

TEST_F(FakeServicesTest, AFailingServiceKeepsItsState) {
    services.setReactions("VqSvc", ServiceReaction::Fail, ServiceReaction::Fail);
    EXPECT_FALSE(services.start("VqSvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Stopped);
    services.setState("VqSvc", ServiceState::Running);
    EXPECT_FALSE(services.stop("VqSvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
}

TEST_F(FakeServicesTest, APendingServiceMakesTheWaitGiveUpUntilItFinishes) {
    services.setReactions("VqSvc", ServiceReaction::StayPending, ServiceReaction::StayPending);
    EXPECT_FALSE(services.start("VqSvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::StartPending);
    EXPECT_FALSE(services.start("VqSvc")); // not stopped
    services.finishPending("VqSvc");
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Running);
    EXPECT_FALSE(services.stop("VqSvc"));
    EXPECT_EQ(services.state("VqSvc"), ServiceState::StopPending);
    EXPECT_FALSE(services.stop("VqSvc")); // already stopping
    services.finishPending("VqSvc");
    EXPECT_EQ(services.state("VqSvc"), ServiceState::Stopped);
}

TEST_F(FakeServicesTest, ADisabledServiceDoesNotStart) {
    ASSERT_TRUE(services.setStartType("VqSvc", StartType::Disabled));
    EXPECT_EQ(services.config("VqSvc")->startType, StartType::Disabled);
    EXPECT_FALSE(services.start("VqSvc"));
    ASSERT_TRUE(services.setStartType("VqSvc", StartType::Automatic));
    EXPECT_TRUE(services.start("VqSvc"));
    EXPECT_EQ(services.calls().front(), "config VqSvc 4");
}

TEST_F(FakeServicesTest, ReconfigurationCanBeRefused) {
    FakeService s = *services.find("VqSvc");
    s.canReconfigure = false;
    services.add(s);
    EXPECT_FALSE(services.setStartType("VqSvc", StartType::Disabled));
    EXPECT_EQ(services.config("VqSvc")->startType, StartType::Manual);
}

TEST_F(FakeServicesTest, DetailsNameTheStepThatFailed) {
    auto d = services.details("VqSvc");
    EXPECT_EQ(d.error, ServiceReadError::None);
    EXPECT_EQ(d.config.binaryPath, "C:\\Program Files\\Velqora Pro\\svc.exe");
    EXPECT_EQ(d.state, ServiceState::Stopped);

    FakeService s = *services.find("VqSvc");
    s.readError = ServiceReadError::CannotQueryInfo;
    services.add(s);
    EXPECT_EQ(services.details("VqSvc").error, ServiceReadError::CannotQueryInfo);
    EXPECT_FALSE(services.config("VqSvc").has_value());
    EXPECT_TRUE(services.state("VqSvc").has_value());

    s.readError = ServiceReadError::None;
    s.stateReadable = false;
    services.add(s);
    d = services.details("VqSvc");
    EXPECT_EQ(d.error, ServiceReadError::None);
    EXPECT_FALSE(d.state.has_value());
    EXPECT_EQ(services.details("Missing").error, ServiceReadError::CannotOpen);
}

TEST_F(FakeServicesTest, KeyNamesByDisplayNameIgnoreCase) {
    EXPECT_EQ(services.keyName("velqora test service"), "VqSvc");
    EXPECT_FALSE(services.keyName("Nothing").has_value());
}

TEST_F(FakeServicesTest, AnUnavailableManagerAnswersNothing) {
    services.setManagerAvailable(false);
    EXPECT_FALSE(services.list().has_value());
    EXPECT_FALSE(services.config("VqSvc").has_value());
    EXPECT_FALSE(services.start("VqSvc"));
    EXPECT_FALSE(services.keyName("Velqora Test Service").has_value());
}

TEST_F(FakeServicesTest, VersionStringsComeFromTheirTable) {
    services.setFileVersionValue("C:\\Program Files\\X\\x.exe", "CompanyName", "X Corp");
    EXPECT_EQ(services.fileVersionValue("c:\\program files\\x\\X.EXE", "companyname"), "X Corp");
    EXPECT_FALSE(services.fileVersionValue("C:\\Program Files\\X\\x.exe", "FileVersion"));
    EXPECT_FALSE(services.fileVersionValue("C:\\y.exe", "CompanyName"));
}

} // namespace
} // namespace vq
