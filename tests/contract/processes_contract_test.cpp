// What every Processes implementation shares: the list holds the current
// process with a readable image, missing processes fail, a process started
// for the test ends when terminated, or soon after it is asked to end.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

class ProcessesContract : public ContractTest {
  protected:
    Processes& processes() { return machine().processes(); }
    bool listed(std::uint32_t pid) {
        auto list = processes().list();
        if (!list) ADD_FAILURE() << "no process list: error " << list.error();
        for (const ProcessEntry& p : list.valueOr({}))
            if (p.pid == pid) return true;
        return false;
    }
};

TEST_F(ProcessesContract, TheListHoldsTheCurrentProcessWithItsImage) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    const std::uint32_t self = processes().currentProcessId();
    EXPECT_NE(self, 0u);
    auto list = processes().list();
    ASSERT_TRUE(list);
    ASSERT_FALSE(list->empty());
    const ProcessEntry* me = nullptr;
    for (const ProcessEntry& p : *list)
        if (p.pid == self) me = &p;
    ASSERT_NE(me, nullptr);
    EXPECT_FALSE(me->exeName.empty());

    auto image = processes().imagePath(self);
    ASSERT_TRUE(image.ok());
    ASSERT_FALSE(image->empty());
    EXPECT_TRUE(sameText(extractFileName(*image), me->exeName)) << *image << " / " << me->exeName;
    EXPECT_TRUE(files().fileExists(*image)) << *image;
    EXPECT_TRUE(sameText(processes().currentExecutablePath().valueOr(""), *image));
}

TEST_F(ProcessesContract, EveryParentIsAnotherProcessId) {
    auto list = processes().list();
    ASSERT_TRUE(list);
    for (const ProcessEntry& p : *list)
        if (p.pid != 0) {
            EXPECT_NE(p.parentPid, p.pid) << p.exeName;
        }
}

TEST_F(ProcessesContract, MissingProcessesCannotBeOpenedOrEnded) {
    const std::uint32_t missing = 0x7FFFFFF0;
    EXPECT_FALSE(listed(missing));
    // OpenProcess names an id that runs nothing an invalid parameter.
    EXPECT_EQ(processes().imagePath(missing).error(), WinError::InvalidParameter);
    EXPECT_EQ(processes().terminate(missing, 1).error(), WinError::InvalidParameter);
    EXPECT_EQ(processes().requestTermination(missing, 1).error(), WinError::InvalidParameter);
}

TEST_F(ProcessesContract, AStartedProcessIsListedAndEndsWhenTerminated) {
    auto pid = backend().startProcess();
    if (!pid) GTEST_SKIP() << backend().name() << " cannot start a process";
    ASSERT_TRUE(listed(*pid));
    auto image = processes().imagePath(*pid);
    ASSERT_TRUE(image.ok());
    EXPECT_FALSE(image->empty());

    ASSERT_TRUE(processes().terminate(*pid, 3));
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = !listed(*pid);
        if (!gone) machine().clock().sleep(50);
    }
    EXPECT_TRUE(gone);
}

// Asked to end, it goes a moment later: the call itself does not wait.
TEST_F(ProcessesContract, AStartedProcessAskedToEndIsGoneSoonAfter) {
    auto pid = backend().startProcess();
    if (!pid) GTEST_SKIP() << backend().name() << " cannot start a process";
    ASSERT_TRUE(listed(*pid));
    ASSERT_TRUE(processes().requestTermination(*pid, 0));
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = !listed(*pid);
        if (!gone) machine().clock().sleep(50);
    }
    EXPECT_TRUE(gone);
}

} // namespace
} // namespace vq::contract
