// What the machine says about its own objects, which the cleaner must never
// harm: who made a file (version information), whether the system's file
// protection lists it, whether a running process is critical.

#include "contract/contract_test.h"

#include "base/ansi_text.h"

namespace vq::contract {
namespace {

class SystemObjectsContract : public ContractTest {
  protected:
    Services& services() { return machine().services(); }
    Processes& processes() { return machine().processes(); }
    std::string systemFile(const std::string& name) {
        return machine().systemInfo().systemFolder().value() + "\\" + name;
    }
};

TEST_F(SystemObjectsContract, ASystemLibraryNamesMicrosoftAsItsCompany) {
    for (const char* name : {"kernel32.dll", "user32.dll"}) {
        const std::string dll = systemFile(name);
        ASSERT_TRUE(files().fileExists(dll)) << dll;
        auto company = services().fileVersionValue(dll, "CompanyName");
        ASSERT_TRUE(company.ok()) << dll << ": error " << company.error();
        EXPECT_NE(ansiLowerCase(*company).find("microsoft"), std::string::npos)
            << dll << ": " << *company;
    }
}

TEST_F(SystemObjectsContract, AProgramCopiedByTheTestCarriesNoCompanyAndIsNotListed) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    // This test's own program: built here, without a version resource.
    const std::string copy = at("copied.exe");
    ASSERT_TRUE(files().copyFile(processes().currentExecutablePath().value(), copy, true));
    // Measured: Wine answers 1812 for a program without a version resource,
    // the fake (as Windows) 1813; either way there is no company.
    auto company = services().fileVersionValue(copy, "CompanyName");
    EXPECT_FALSE(company.ok()) << *company;
    EXPECT_FALSE(services().systemFileProtected(copy));
    EXPECT_FALSE(services().systemFileProtected(at("missing.dll")));
}

TEST_F(SystemObjectsContract, TheFileProtectionListsASystemLibraryOnWindowsOnly) {
    // Measured: Wine's file protection lists nothing; Windows (and the fake,
    // which models it) lists its own libraries.
    EXPECT_EQ(services().systemFileProtected(systemFile("kernel32.dll")),
              backend().protectsSystemFiles());
}

TEST_F(SystemObjectsContract, TheCurrentProcessAnswersTheCriticalQuestion) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    auto critical = processes().isCritical(processes().currentProcessId());
    ASSERT_TRUE(critical.ok()) << "error " << critical.error();
    EXPECT_FALSE(*critical);
    // A missing process cannot be opened, as for its image path.
    EXPECT_EQ(processes().isCritical(0x7FFFFFF0).error(), WinError::InvalidParameter);
}

TEST_F(SystemObjectsContract, AStartedProcessIsNotCritical) {
    auto pid = backend().startProcess();
    if (!pid) GTEST_SKIP() << backend().name() << " cannot start a process";
    EXPECT_EQ(processes().isCritical(*pid), false);
}

} // namespace
} // namespace vq::contract
