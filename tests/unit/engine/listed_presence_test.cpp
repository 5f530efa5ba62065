// Presence from folder listings: the same answers as FilePresent, one
// listing per folder, no probe for a name the listing lacks.

#include "engine/listed_presence.h"

#include "engine/file_presence.h"
#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;

namespace {

// Counts what the presence test asks, and refuses to list one folder.
class CountingFiles : public FakeFiles {
  public:
    using FakeFiles::FakeFiles;
    // Counts every listing request, refused ones included, so tests can check how many folders the
    // presence code read. A pattern that begins with `unlistable` fails with AccessDenied before
    // reaching the fake, which makes the presence code fall back to other means.
    Status findFiles(const std::string& pattern,
                     const std::function<bool(const FoundFile&)>& onFile) override {
        ++listings;
        // The empty check matters because every pattern starts with "", so without it an unset
        // `unlistable` would refuse every listing.
        if (!unlistable.empty() && pattern.starts_with(unlistable))
            return Failure{WinError::AccessDenied};
        return FakeFiles::findFiles(pattern, onFile);
    }
    // Counts each single-file lookup, so tests can show that names missing from a listing are
    // answered without one.
    Result<FileInfo> info(const std::string& path) override {
        ++probes;
        return FakeFiles::info(path);
    }
    // Running totals since construction, never reset, so later assertions in a test include the
    // calls made earlier in it.
    int listings = 0;
    int probes = 0;
    // A path prefix whose listings fail; left empty, every folder can be listed.
    std::string unlistable;
};

// The disk holds an empty file (tiny.exe), a subfolder (sub), a folder with a space in its name
// for the PROGRA~1 spelling, a folder set up to refuse listings (Locked) and a file at the drive
// root.
class ListedPresenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files.addFile("C:\\WINDOWS\\system32\\Evil.exe", "evil content");
        files.addFile("C:\\WINDOWS\\system32\\tiny.exe", "");
        files.addFile("C:\\WINDOWS\\system32\\sub\\deep.exe", "deep content");
        files.addFile("C:\\Program Files\\App\\app.exe", "app content");
        files.addFile("C:\\Locked\\secret.exe", "locked content");
        files.addFile("C:\\here.exe", "a file in the root");
        // Relative names such as "Evil.exe" and "sub\\deep.exe" resolve against system32.
        files.setCurrentDirectory("C:\\WINDOWS\\system32");
    }
    FakeClock clock;
    // `clock` is declared before `files`, so it is constructed first and can be handed to the
    // fake.
    CountingFiles files{clock};
};

} // namespace

// Both implementations run against one table on the same disk, so any case where the listing-based
// answer differs from FilePresent fails here.
TEST_F(ListedPresenceTest, AnswersAsFilePresentDoes) {
    files.unlistable = "C:\\Locked\\";
    const std::string paths[] = {
        "C:\\WINDOWS\\system32\\Evil.exe",
        "c:\\windows\\SYSTEM32\\evil.EXE",
        "C:\\WINDOWS\\system32\\tiny.exe",
        "C:\\WINDOWS\\system32\\missing.exe",
        "C:\\WINDOWS\\system32\\sub",
        "C:\\WINDOWS\\system32\\sub\\deep.exe",
        "C:\\WINDOWS\\system32\\sub\\",
        "C:\\PROGRA~1\\App\\app.exe",
        "C:\\WINDOWS\\system32\\Evil.exe.",
        "C:\\WINDOWS\\system32\\..\\system32\\Evil.exe",
        "C:/WINDOWS/system32/Evil.exe",
        "Evil.exe",
        "C:\\Missing Folder\\Evil.exe",
        "C:\\Locked\\secret.exe",
        "C:\\here.exe",
        "",
        "sub\\deep.exe",
        "SUB\\missing.exe",
        "C:\\WINDOWS\\system32\\startup c:\\WINDOWS\\system32\\Evil.exe",
        "C:\\WINDOWS\\system32\\Evil.exe:stream",
        "\\WINDOWS\\system32\\Evil.exe",
        "C:\\WINDOWS\\system32\\Evil.exe /min",
        "C:\\WINDOWS\\system32\\Evil.exe ",
        "C:\\WINDOWS\\system32\\Evil.exe. .",
        "C:\\WINDOWS\\system32\\missing.exe ",
        "C:/WINDOWS/system32/sub/deep.exe",
        "C:\\WINDOWS\\system32\\Evil.exe\\x.exe",
        "C:\\Missing Folder\\Deeper\\x.exe",
        "C:\\WINDOWS\\system32\\Evil.exe /",
        "C:\\WINDOWS\\system32\\Evil.exe\\",
        "C:\\WINDOWS\\system32\\",
    };
    // Paired with `paths` by position. For example, index 4 ("sub") is false because a folder is
    // not a file, and index 22 ("Evil.exe " with a trailing space) is true. The static_assert
    // catches a length mismatch but not rows that are out of order.
    const bool expected[] = {true,  true,  true,  false, false, true,  false, true,
                             true,  true,  true,  true,  false, true,  true,  false,
                             true,  false, false, false, true,  false, true,  true,
                             false, true,  false, false, false, false, false};
    static_assert(std::size(paths) == std::size(expected));
    ListedPresence presence(files);
    for (std::size_t i = 0; i < std::size(paths); ++i) {
        // Printing the path names the failing row.
        EXPECT_EQ(presence.present(paths[i]), expected[i]) << paths[i];
        EXPECT_EQ(FilePresent(files, paths[i]), expected[i]) << paths[i];
    }
}

// Five misses and one differently cased hit in system32, then a lowercase spelling of the same
// folder: six questions but a single listing, so folders are matched without regard to case.
TEST_F(ListedPresenceTest, EachFolderIsListedOnceAndMissesCostNoProbe) {
    ListedPresence presence(files);
    for (const char* name : {"a.exe", "b.exe", "c.exe", "EVIL.exe", "d.exe"})
        (void)presence.present(std::string("C:\\WINDOWS\\system32\\") + name);
    (void)presence.present("c:\\windows\\system32\\e.exe");
    // Counted on the disk side.
    EXPECT_EQ(files.listings, 1);
    // Counted by the presence object itself; the two counts agree here.
    EXPECT_EQ(presence.listingsRead(), 1u);
    // Only the hit was confirmed.
    EXPECT_EQ(files.probes, 1);

    (void)presence.present("C:\\Program Files\\App\\none.exe");
    // A new folder costs one more listing; its miss costs no probe, so probes stay at 1.
    EXPECT_EQ(files.listings, 2);
    EXPECT_EQ(files.probes, 1);
}

// "run c:\\evil.exe" holds a second drive spelling, and "x:y" puts a colon in a folder name. Both
// are refused without listing their folders, so the only listing is system32, read for the
// relative names.
TEST_F(ListedPresenceTest, RelativeNamesUseTheCurrentFolderAndRefusedPathsCostNoProbe) {
    ListedPresence presence(files);
    EXPECT_TRUE(presence.present("evil.exe"));
    EXPECT_FALSE(presence.present("other.exe"));
    EXPECT_FALSE(presence.present("C:\\WINDOWS\\system32\\run c:\\evil.exe"));
    EXPECT_FALSE(presence.present("C:\\WINDOWS\\system32\\x:y\\evil.exe"));
    EXPECT_EQ(files.listings, 1); // the current folder, system32
    EXPECT_EQ(files.probes, 1);   // the hit's confirmation
}

// Each shorter form of an argument-bearing path, a missing name with a trailing space and two
// names in a missing folder: all false, none probed.
TEST_F(ListedPresenceTest, ArgumentsAndMissingFoldersCostNoProbe) {
    ListedPresence presence(files);
    // What dropping an argument character by character tries.
    for (const char* path :
         {"C:\\WINDOWS\\system32\\Evil.exe /min", "C:\\WINDOWS\\system32\\Evil.exe /mi",
          "C:\\WINDOWS\\system32\\Evil.exe /", "C:\\WINDOWS\\system32\\gone.exe ",
          "C:\\Missing Folder\\a.exe", "C:\\Missing Folder\\b.exe"})
        EXPECT_FALSE(presence.present(path)) << path;
    // A trailing space on an existing name still counts as present, and the hit is the one probe.
    EXPECT_TRUE(presence.present("C:\\WINDOWS\\system32\\Evil.exe "));
    EXPECT_EQ(files.probes, 1); // the hit's confirmation
}

// Once system32 has been read, a subfolder it does not list as a folder is answered false without
// a listing request.
TEST_F(ListedPresenceTest, AFolderItsParentDoesNotListIsNotAskedFor) {
    ListedPresence presence(files);
    EXPECT_TRUE(presence.present("C:\\WINDOWS\\system32\\Evil.exe"));
    EXPECT_EQ(files.listings, 1);
    // "Evil.exe " is a file of system32, no folder: its "folder" lists nothing.
    EXPECT_FALSE(presence.present("C:\\WINDOWS\\system32\\Evil.exe /min"));
    EXPECT_FALSE(presence.present("C:\\WINDOWS\\system32\\Nothing\\x.exe"));
    EXPECT_EQ(files.listings, 1);
    // A folder the parent lists is read; so is one whose parent was not read.
    EXPECT_TRUE(presence.present("C:\\WINDOWS\\system32\\SUB\\deep.exe"));
    EXPECT_EQ(files.listings, 2);
    // C:\\Program Files was never read, so nothing rules App out, and it is listed (3).
    EXPECT_TRUE(presence.present("C:\\Program Files\\App\\app.exe"));
    EXPECT_EQ(files.listings, 3);
    EXPECT_EQ(presence.listingsRead(), 3u);
}

// mayHoldNameWith answers whether any file name in the text's folder could begin with its last
// segment. A relative text may match anywhere in a name. A folder that cannot be listed answers
// true; a missing folder answers false.
TEST_F(ListedPresenceTest, TellsWhenNoFileNameCanHoldTheFixedText) {
    files.unlistable = "C:\\Locked\\";
    struct Case {
        const char* fixed;
        bool may;
    };
    // For example, "ev" is true because Evil.exe starts with it, while "vil" is false for an
    // absolute text because it only appears inside the name.
    const Case cases[] = {
        {"C:\\WINDOWS\\system32\\ev", true},
        {"c:\\windows\\SYSTEM32\\EV", true},
        {"C:\\WINDOWS\\system32\\vil", false}, // inside a name, not at its start
        {"C:\\WINDOWS\\system32\\zz", false},
        {"C:\\WINDOWS\\system32\\su", false}, // "sub" is a folder
        {"C:\\WINDOWS\\system32\\", true},    // every name starts with ""
        {"vil", true},                        // relative: anywhere in a name
        {"zz", false},
        {"sub\\de", true},
        {"sub\\ee", false},
        {"C:\\Locked\\zz", true},   // no listing to tell
        {"C:\\Missing\\zz", false}, // no such folder: nothing to list
        {"C:\\WINDOWS\\system32\\e;v", true},
        {"C:\\WINDOWS\\system32\\EVIL~1", true},
        {"C:\\WINDOWS\\system32\\evil.", true},
        {"C:\\WINDOWS\\system32\\zz.", false},
        {"C:/WINDOWS/system32/zz", true},
    };
    // Built after `unlistable` is set, so Locked is refused from the first call.
    ListedPresence presence(files);
    for (const Case& c : cases)
        EXPECT_EQ(presence.mayHoldNameWith(c.fixed), c.may) << c.fixed;
}

// A hit found in the listing is checked on the disk before it is reported.
TEST_F(ListedPresenceTest, AHitIsConfirmedOnTheDisk) {
    ListedPresence presence(files);
    EXPECT_TRUE(presence.present("C:\\WINDOWS\\system32\\Evil.exe"));
    // Gone after the listing was read: the confirmation says so.
    files.remove("C:\\WINDOWS\\system32\\Evil.exe");
    // The cached listing still names Evil.exe, but the disk check finds it gone and answers false.
    EXPECT_FALSE(presence.present("C:\\WINDOWS\\system32\\Evil.exe"));
}

// When a folder cannot be listed, each name in it is probed on its own.
TEST_F(ListedPresenceTest, AFolderThatCannotBeListedIsProbedFileByFile) {
    files.unlistable = "C:\\Locked\\";
    ListedPresence presence(files);
    // The first question makes the one failed listing attempt.
    EXPECT_TRUE(presence.present("C:\\Locked\\secret.exe"));
    EXPECT_FALSE(presence.present("C:\\Locked\\other.exe"));
    // One failed listing, then probes.
    EXPECT_EQ(files.listings, 1);
    // Checked with GE because only a lower bound of one probe per question is fixed, not an exact
    // count.
    EXPECT_GE(files.probes, 2);
}
