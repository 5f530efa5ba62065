// What a scan asks the machine through: with caches on, an answer holds for
// the scan even after the machine changed; with them off, each question
// sees the change.

#include "engine/scan_lookups.h"

#include "engine/special_folders.h"
#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using namespace vq;

namespace {

// One question asked before and after a change of the machine; the answers
// as text.
struct LookupCase {
    const char* name;
    std::function<std::string(ScanLookups&)> ask;
    std::function<void(FakeMachine&)> change;
    // The answers before and after the change.
    std::pair<const char*, const char*> withCaches;
    std::pair<const char*, const char*> without;
};

std::string yesNo(bool answer) {
    return answer ? "yes" : "no";
}

// The answers before and after the change, on a machine of its own.
std::pair<std::string, std::string> askTwice(const LookupCase& c, ScanCaches caches) {
    FakeMachine machine;
    machine.files().addFile("C:\\Apps\\tool.exe", "tool");
    machine.files().addFile("C:\\Apps\\other.exe", "other");
    MachineFolderLookups folderLookups(machine);
    const FolderOverrides overrides;
    const std::unique_ptr<ScanLookups> lookups =
        MakeScanLookups(machine, folderLookups, overrides, caches);
    const std::string before = c.ask(*lookups);
    c.change(machine);
    return {before, c.ask(*lookups)};
}

class ScanLookupsTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(ScanLookupsTest, CachesKeepTheFirstAnswerWithoutThemEachIsAsked) {
    const LookupCase& c = GetParam();
    const auto [before, after] = askTwice(c, ScanCaches::On);
    EXPECT_EQ(before, c.withCaches.first);
    EXPECT_EQ(after, c.withCaches.second);
    const auto [beforeOff, afterOff] = askTwice(c, ScanCaches::Off);
    EXPECT_EQ(beforeOff, c.without.first);
    EXPECT_EQ(afterOff, c.without.second);
}

INSTANTIATE_TEST_SUITE_P(
    Questions, ScanLookupsTest,
    ::testing::Values(
        LookupCase{"presence",
                   [](ScanLookups& l) { return yesNo(l.presence().present("C:\\Apps\\new.exe")); },
                   [](FakeMachine& m) { m.files().addFile("C:\\Apps\\new.exe", "new"); },
                   {"no", "no"},
                   {"no", "yes"}},
        LookupCase{"commandText",
                   [](ScanLookups& l) { return l.commands().resolve("C:\\Apps\\tool.exe -x"); },
                   [](FakeMachine& m) { ASSERT_TRUE(m.files().deleteFile("C:\\Apps\\tool.exe")); },
                   {"c:\\apps\\tool.exe", "c:\\apps\\tool.exe"},
                   {"c:\\apps\\tool.exe", ""}},
        LookupCase{"runningPrograms",
                   [](ScanLookups& l) {
                       const std::vector<std::string>& paths = l.running().paths();
                       return yesNo(std::find(paths.begin(), paths.end(), "C:\\Apps\\tool.exe") !=
                                    paths.end());
                   },
                   [](FakeMachine& m) { m.processes().add("C:\\Apps\\tool.exe"); },
                   {"no", "no"},
                   {"no", "yes"}},
        LookupCase{"systemFolder",
                   [](ScanLookups& l) { return l.folders().systemFolder(); },
                   [](FakeMachine& m) { m.systemInfo().setSystemFolder("D:\\SYS"); },
                   {"C:\\WINDOWS\\system32", "C:\\WINDOWS\\system32"},
                   {"C:\\WINDOWS\\system32", "D:\\SYS"}},
        // Nothing runs the file: with caches no fresh process list is taken
        // to end it; without them every kill looks.
        LookupCase{"mayRun",
                   [](ScanLookups& l) { return yesNo(l.mayRun("C:\\Apps\\other.exe")); },
                   [](FakeMachine&) {},
                   {"no", "no"},
                   {"yes", "yes"}},
        // No name in C:\Apps starts with "zz": with caches the search is
        // passed over; without them it runs.
        LookupCase{"wildcardSearch",
                   [](ScanLookups& l) {
                       return yesNo(l.worthSearching("C:\\Apps\\zz<>.exe", "C:\\Apps\\zz"));
                   },
                   [](FakeMachine&) {},
                   {"no", "no"},
                   {"yes", "yes"}}),
    [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

} // namespace
