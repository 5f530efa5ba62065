// Which alerts the fix and the quarantine take: a ticked line takes what
// follows from it (a folder's files and subfolders, an original's copies),
// an unticked line keeps all of it; and the origins the alert list keeps.

#include "engine/clean_selection.h"

#include "engine/file_alerts.h"
#include "unit/engine/recording_scan_view.h"

#include <gtest/gtest.h>

#include <string>

using namespace vq;
using namespace vq::testing;

namespace {

class CleanSelectionTest : public ::testing::Test {
  protected:
    // An alert with a line (a detected file or an infected folder).
    std::int32_t lined(const std::string& path, AlertKind kind, bool ticked) {
        const auto line = static_cast<std::int32_t>(view.lines.size());
        EXPECT_TRUE(alerts.AddFileAlert(path, "T", "", kind, line));
        view.lines.push_back({"Infected with T", ticked, true});
        return alerts.indexOf(path);
    }
    // An alert without a line that follows from `origin`.
    void follows(const std::string& path, AlertKind kind, std::int32_t origin) {
        EXPECT_TRUE(alerts.AddFileAlert(path, "T", "", kind, -1, Protection::None, origin));
    }
    const TFileList& at(const std::string& path) {
        return alerts[static_cast<std::size_t>(alerts.indexOf(path))];
    }

    AlertList alerts;
    RecordingScanView view;
};

} // namespace

TEST_F(CleanSelectionTest, AnUntickedLineKeepsEverythingThatFollowsFromIt) {
    const std::int32_t kept = lined("C:\\Kept", AlertKind::Folder, false);
    follows("C:\\Kept\\letter.doc", AlertKind::FolderFile, kept);
    follows("C:\\Kept\\Sub", AlertKind::Subfolder, kept);
    follows("C:\\Kept\\Sub\\photo.jpg", AlertKind::FolderFile, kept);
    const std::int32_t bad = lined("C:\\Bad", AlertKind::Folder, true);
    follows("C:\\Bad\\drop.exe", AlertKind::FolderFile, bad);
    follows("C:\\Bad\\Sub", AlertKind::Subfolder, bad);
    const std::int32_t original = lined("C:\\Windows\\evil.exe", AlertKind::File, false);
    follows("C:\\Windows\\system32\\evil.exe", AlertKind::Copy, original);
    const std::int32_t ticked = lined("C:\\Temp\\worm.exe", AlertKind::File, true);
    follows("D:\\worm copy.exe", AlertKind::Copy, ticked);
    // Found without any line (the full report log, a walk of no folder alert).
    follows("C:\\Loose\\inside.dll", AlertKind::FolderFile, -1);
    follows("E:\\copy.exe", AlertKind::Copy, -1);

    struct Case {
        const char* path;
        bool selected; // taken by the file pass and the quarantine
        bool follows;  // every line it depends on is ticked
    };
    const Case cases[] = {
        {"C:\\Kept", false, false},
        {"C:\\Kept\\letter.doc", false, false},
        {"C:\\Kept\\Sub", false, false},
        {"C:\\Kept\\Sub\\photo.jpg", false, false},
        {"C:\\Bad", false, true},
        {"C:\\Bad\\drop.exe", true, true},
        {"C:\\Bad\\Sub", false, true},
        {"C:\\Windows\\evil.exe", false, false},
        {"C:\\Windows\\system32\\evil.exe", false, false},
        {"C:\\Temp\\worm.exe", true, true},
        {"D:\\worm copy.exe", true, true},
        {"C:\\Loose\\inside.dll", true, true},
        {"E:\\copy.exe", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlertSelected(at(c.path), alerts, view), c.selected) << c.path;
        EXPECT_EQ(FollowsTickedLines(at(c.path), alerts, view), c.follows) << c.path;
    }

    // Ticking the line again takes what follows from it.
    view.lines[0].checked = true;
    EXPECT_TRUE(AlertSelected(at("C:\\Kept\\Sub\\photo.jpg"), alerts, view));
    EXPECT_TRUE(FollowsTickedLines(at("C:\\Kept\\Sub"), alerts, view));
}

TEST_F(CleanSelectionTest, AFollowingAlertOfAFollowingAlertAsksTheWholeChain) {
    // A folder found inside an infected folder walks its own files with the
    // subfolder alert as their origin.
    const std::int32_t top = lined("C:\\Top", AlertKind::Folder, false);
    follows("C:\\Top\\Inner", AlertKind::Subfolder, top);
    follows("C:\\Top\\Inner\\a.exe", AlertKind::FolderFile, alerts.indexOf("C:\\Top\\Inner"));
    EXPECT_FALSE(AlertSelected(at("C:\\Top\\Inner\\a.exe"), alerts, view));
    view.lines[0].checked = true;
    EXPECT_TRUE(AlertSelected(at("C:\\Top\\Inner\\a.exe"), alerts, view));
}

TEST(AlertListOrigin, KeepsEarlierOriginsOnlyAndFindsIndicesWithoutCase) {
    AlertList alerts;
    ASSERT_TRUE(alerts.AddFileAlert("C:\\Dir", "T", "", AlertKind::Folder, 0));
    ASSERT_TRUE(alerts.AddFileAlert("C:\\Dir\\a.exe", "T", "", AlertKind::FolderFile, -1,
                                    Protection::None, 0));
    // An origin that is not an earlier alert (itself, later, out of range)
    // is none: origins can never form a loop.
    ASSERT_TRUE(alerts.AddFileAlert("C:\\Dir\\b.exe", "T", "", AlertKind::FolderFile, -1,
                                    Protection::None, 2));
    ASSERT_TRUE(alerts.AddFileAlert("C:\\Dir\\c.exe", "T", "", AlertKind::FolderFile, -1,
                                    Protection::None, 9));
    EXPECT_EQ(alerts[0].Origin, -1);
    EXPECT_EQ(alerts[1].Origin, 0);
    EXPECT_EQ(alerts[2].Origin, -1);
    EXPECT_EQ(alerts[3].Origin, -1);
    EXPECT_EQ(alerts.indexOf("c:\\dir\\B.EXE"), 2);
    EXPECT_EQ(alerts.indexOf("C:\\Dir\\none.exe"), -1);
    alerts.clear();
    EXPECT_EQ(alerts.indexOf("C:\\Dir"), -1);
}
