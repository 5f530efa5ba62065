// The task manager's and the service manager's providers on each machine:
// what the fake shows is what Windows shows.

#include "contract/contract_test.h"

#include "base/ansi_text.h"
#include "engine/file_presence.h"
#include "system/process_list.h"
#include "system/service_list.h"
#include "tools/service_rows.h"

namespace vq::contract {
namespace {

using ToolProvidersContract = ContractTest;

TEST_F(ToolProvidersContract, TheProcessListHoldsThisProgramByItsPathAndOnlyPresentFiles) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    // refresh() hands back the list it just read, and the loop uses that list directly.
    ProcessList list(machine());
    const std::vector<RunningProcess>& found = list.refresh();
    const std::uint32_t self = machine().processes().currentProcessId();
    const RunningProcess* me = nullptr;
    // Every listed path must pass FilePresent, and the loop also remembers the entry whose pid is
    // this test program's own.
    for (const RunningProcess& p : found) {
        EXPECT_TRUE(FilePresent(files(), p.path)) << p.path;
        if (p.pid == self) me = &p;
    }
    ASSERT_NE(me, nullptr) << backend().name();
    // The path is compared with sameText against the one the processes interface reports.
    EXPECT_TRUE(sameText(me->path, machine().processes().currentExecutablePath().valueOr("")))
        << me->path;
}

TEST_F(ToolProvidersContract, TheServiceListReadsEveryServiceUnderItsKeyName) {
    ServiceList list(machine());
    ASSERT_EQ(list.refresh(), ServiceListing::Listed) << backend().name();
    ASSERT_FALSE(list.services().empty());
    // Each service must have a key name, no read error and a known state, with its display name
    // printed on failure.
    for (const ServiceRecord& s : list.services()) {
        EXPECT_FALSE(s.keyName.empty()) << s.displayName;
        EXPECT_EQ(s.error, ServiceReadError::None) << s.displayName;
        EXPECT_TRUE(s.state.has_value()) << s.displayName;
    }
    // Every row built with ByMaker icons must carry exactly 4 sub-items.
    for (const ListRow& row : serviceRows(list.listing(), list.services(), ServiceIcons::ByMaker))
        EXPECT_EQ(row.subItems.size(), 4u) << row.caption;
}

} // namespace
} // namespace vq::contract
