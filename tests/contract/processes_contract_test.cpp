// What every Processes implementation shares: the list holds the current
// process with a readable image, missing processes fail, a process started
// for the test ends when terminated.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

class ProcessesContract : public ContractTest {
  protected:
    Processes& processes() { return machine().processes(); }
    bool listed(std::uint32_t pid) {
        for (const ProcessEntry& p : processes().list())
            if (p.pid == pid) return true;
        return false;
    }
};

TEST_F(ProcessesContract, TheListHoldsTheCurrentProcessWithItsImage) {
    const std::uint32_t self = processes().currentProcessId();
    EXPECT_NE(self, 0u);
    auto list = processes().list();
    ASSERT_FALSE(list.empty());
    const ProcessEntry* me = nullptr;
    for (const ProcessEntry& p : list)
        if (p.pid == self) me = &p;
    ASSERT_NE(me, nullptr);
    EXPECT_FALSE(me->exeName.empty());

    auto image = processes().imagePath(self);
    ASSERT_TRUE(image.has_value());
    ASSERT_FALSE(image->empty());
    EXPECT_TRUE(sameText(extractFileName(*image), me->exeName)) << *image << " / " << me->exeName;
    EXPECT_TRUE(files().fileExists(*image)) << *image;
    EXPECT_TRUE(sameText(processes().currentExecutablePath(), *image));
}

TEST_F(ProcessesContract, EveryParentIsAnotherProcessId) {
    for (const ProcessEntry& p : processes().list())
        if (p.pid != 0) {
            EXPECT_NE(p.parentPid, p.pid) << p.exeName;
        }
}

TEST_F(ProcessesContract, MissingProcessesCannotBeOpenedOrEnded) {
    const std::uint32_t missing = 0x7FFFFFF0;
    EXPECT_FALSE(listed(missing));
    EXPECT_FALSE(processes().imagePath(missing).has_value());
    EXPECT_FALSE(processes().terminate(missing, 1));
}

TEST_F(ProcessesContract, AStartedProcessIsListedAndEndsWhenTerminated) {
    auto pid = backend().startProcess();
    if (!pid) GTEST_SKIP() << backend().name() << " cannot start a process";
    ASSERT_TRUE(listed(*pid));
    auto image = processes().imagePath(*pid);
    ASSERT_TRUE(image.has_value());
    EXPECT_FALSE(image->empty());

    ASSERT_TRUE(processes().terminate(*pid, 3));
    bool gone = false;
    for (int i = 0; i < 100 && !gone; ++i) {
        gone = !listed(*pid);
        if (!gone) machine().clock().sleep(50);
    }
    EXPECT_TRUE(gone);
}

} // namespace
} // namespace vq::contract
