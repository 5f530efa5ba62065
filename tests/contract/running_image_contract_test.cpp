// A running program's image file, as every machine treats it: it can be read
// and renamed, but not deleted, written or replaced until the program ends.

#include "contract/contract_test.h"

namespace vq::contract {
namespace {

class RunningImageContract : public ContractTest {
  protected:
    Processes& processes() { return machine().processes(); }

    // Ends `pid` and waits (bounded) until its image can be deleted.
    bool endAndDelete(std::uint32_t pid, const std::string& image) {
        if (!processes().terminate(pid, 0)) return false;
        for (int i = 0; i < 100; ++i) {
            if (files().deleteFile(image)) return true;
            machine().clock().sleep(20);
        }
        return false;
    }
};

TEST_F(RunningImageContract, CannotBeDeletedWrittenOrReplacedWhileItRuns) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    const std::string image = at("vqimage.exe");
    auto pid = backend().startProgramAt(image);
    ASSERT_TRUE(pid.has_value()) << backend().name();
    ASSERT_TRUE(files().writeFile(at("other.txt"), "other"));

    EXPECT_EQ(files().deleteFile(image).error(), WinError::AccessDenied);
    // The same file under another letter case is the same image.
    EXPECT_EQ(files().deleteFile(at("VQIMAGE.EXE")).error(), WinError::AccessDenied);

    EXPECT_EQ(files().writeFile(image, "new").error(), WinError::SharingViolation);
    EXPECT_EQ(files().copyFile(at("other.txt"), image, false).error(), WinError::SharingViolation);
    EXPECT_EQ(files().moveFile(at("other.txt"), image, true).error(), WinError::AccessDenied);
    EXPECT_FALSE(files().writeFileAtomic(image, "new"));

    // Reading works and nothing was changed.
    std::string data;
    EXPECT_TRUE(files().readFile(image, data));
    EXPECT_GE(data.size(), 2u);
    EXPECT_EQ(data.substr(0, 2), "MZ");
    EXPECT_TRUE(files().fileExists(at("other.txt")));

    EXPECT_TRUE(endAndDelete(*pid, image));
    EXPECT_FALSE(files().fileExists(image));
}

TEST_F(RunningImageContract, CanBeRenamedAndStaysLockedUnderTheNewName) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    const std::string image = at("vqimage.exe");
    auto pid = backend().startProgramAt(image);
    ASSERT_TRUE(pid.has_value()) << backend().name();

    ASSERT_TRUE(files().moveFile(image, at("renamed.exe"), false));
    EXPECT_FALSE(files().fileExists(image));
    EXPECT_EQ(files().deleteFile(at("renamed.exe")).error(), WinError::AccessDenied);
    // The old name is free for a new file.
    EXPECT_TRUE(files().writeFile(image, "new file"));
    EXPECT_TRUE(files().deleteFile(image));

    EXPECT_TRUE(endAndDelete(*pid, at("renamed.exe")));
}

TEST_F(RunningImageContract, TheCurrentProgramCannotDeleteItself) {
    if (!backend().programsRun()) GTEST_SKIP() << backend().name() << " runs no programs";
    const std::string self = processes().currentExecutablePath().valueOr("");
    ASSERT_FALSE(self.empty());
    ASSERT_TRUE(files().fileExists(self)) << self;
    EXPECT_EQ(files().deleteFile(self).error(), WinError::AccessDenied);
    EXPECT_TRUE(files().fileExists(self));
}

} // namespace
} // namespace vq::contract
