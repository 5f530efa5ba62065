// The alert list, its lines in List1 with the header line, the log lines and
// the summary of infected files.

#include "engine/alert_lines.h"
#include "engine/file_alerts.h"

#include "unit/engine/recording_scan_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace vq;
using vq::testing::RecordingScanView;

TEST(AlertList, PathsAreUniqueWithoutRegardToCase) {
    AlertList alerts;
    EXPECT_TRUE(alerts.AddFileAlert("C:\\Dir\\A.exe", "Sys32.a", "", AlertKind::File, 0));
    // A second path that differs only in case is refused, and the first alert's threat name is
    // kept.
    EXPECT_FALSE(alerts.AddFileAlert("c:\\dir\\a.EXE", "Other", "", AlertKind::Copy, -1));
    // ANSI letters with accents count too.
    EXPECT_TRUE(alerts.AddFileAlert("C:\\\xC4rger.exe", "Sys32.b", "", AlertKind::File, 1));
    // The lookup also folds case on the accented byte.
    EXPECT_TRUE(alerts.HasFileAlert("c:\\\xE4RGER.exe"));
    // A longer path that begins with a listed one does not match.
    EXPECT_FALSE(alerts.HasFileAlert("C:\\Dir\\A.exe.bak"));
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].ThreatName, "Sys32.a");
    alerts.clear();
    EXPECT_TRUE(alerts.empty());
    // Clearing also empties the path lookup, so the same path can be added again.
    EXPECT_FALSE(alerts.HasFileAlert("C:\\Dir\\A.exe"));
    EXPECT_TRUE(alerts.AddFileAlert("C:\\Dir\\A.exe", "Sys32.a", "", AlertKind::File, 0));
}

TEST(AlertList, EachKindSetsExactlyItsFlag) {
    struct Case {
        AlertKind kind;
        bool folder, subfolder, folderFile, copy;
    };
    const Case cases[] = {
        {AlertKind::File, false, false, false, false},
        {AlertKind::Folder, true, false, false, false},
        {AlertKind::Subfolder, false, true, false, false},
        {AlertKind::FolderFile, false, false, true, false},
        {AlertKind::Copy, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Each kind sets at most one flag. File sets none, and isPlainFile reports that case.
        const TFileList alert("C:\\x", "n", c.kind, -1, "");
        EXPECT_EQ(alert.IsFolder, c.folder);
        EXPECT_EQ(alert.IsSubfolder, c.subfolder);
        EXPECT_EQ(alert.IsFolderFile, c.folderFile);
        EXPECT_EQ(alert.IsCopy, c.copy);
        EXPECT_EQ(alert.kind(), c.kind);
        EXPECT_EQ(alert.isPlainFile(), c.kind == AlertKind::File);
    }
}

TEST(AlertLines, LinesFollowTheHeaderAndMatchListIndexOnceItIsGone) {
    RecordingScanView view;
    ScanState state;
    AddScanHeaderLine(view);
    // The header line sits at index 0 and is disabled, so while it is there the alert lines start
    // at 1.
    ASSERT_EQ(view.lines.size(), 1u);
    EXPECT_EQ(view.lines[0].text, "Scanning...");
    EXPECT_FALSE(view.lines[0].enabled);

    EXPECT_TRUE(AddAlertWithLine(state, view, "10:00:00", "C:\\a.exe", "Sys32.a",
                                 std::string(32, 'a'), AlertKind::File));
    EXPECT_TRUE(AddAlertWithLine(state, view, "10:00:01", "C:\\Bad", "Dir.bad", "unused",
                                 AlertKind::Folder));
    // Files inside the folder have no line.
    EXPECT_TRUE(
        state.FileAlerts.AddFileAlert("C:\\Bad\\x.dll", "Dir.bad", "", AlertKind::FolderFile, -1));
    // The "Lock:" prefix stays in the threat name but is dropped from the line text and the log
    // text.
    EXPECT_TRUE(AddAlertWithLine(state, view, "10:00:02", "C:\\b.exe", "Lock:Sys32.b", "",
                                 AlertKind::File));
    // The same path again, in other letters: no alert, no line, not counted.
    EXPECT_FALSE(
        AddAlertWithLine(state, view, "10:00:03", "c:\\A.EXE", "Sys32.a", "", AlertKind::File));
    // Three alerts went through AddAlertWithLine. Neither the duplicate nor the folder file added
    // directly counts.
    EXPECT_EQ(state.AlertCount, 3);

    // With the header gone, each line's index equals the ListIndex stored in its alert.
    RemoveScanHeaderLine(view);
    const std::vector<std::string> texts = {"Infected with Sys32.a", "Infected with Dir.bad",
                                            "Infected with Sys32.b"};
    ASSERT_EQ(view.lines.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(view.lines[i].text, texts[i]);
        EXPECT_TRUE(view.lines[i].checked);
    }
    // Unticking line 1 reaches exactly the folder alert.
    view.lines[1].checked = false;
    for (const TFileList& alert : state.FileAlerts) {
        // An alert without a line carries ListIndex -1 and is skipped.
        if (alert.ListIndex < 0) continue;
        EXPECT_EQ(view.alertLineChecked(alert.ListIndex), alert.Path != "C:\\Bad") << alert.Path;
    }
    EXPECT_EQ(state.FileAlerts[1].Md5, "") << "folders carry no MD5";
    EXPECT_TRUE(state.FileAlerts[1].IsFolder);
    // Index 2 is the folder file that was added with -1, so it has no line.
    EXPECT_EQ(state.FileAlerts[2].ListIndex, -1);

    const std::vector<std::string> log = {
        "10:00:00: Infected file (Sys32.a) C:\\a.exe",
        "10:00:01: Infected directory C:\\Bad",
        "10:00:02: Infected file (Sys32.b) C:\\b.exe",
    };
    // The folder is logged as a directory, without its threat name; the refused duplicate wrote
    // nothing.
    EXPECT_EQ(view.logLines, log);
}

TEST(AlertLines, WithoutAHeaderTheFirstLineIsZero) {
    RecordingScanView view;
    ScanState state;
    // The final false adds no header line, so the first alert line is index 0.
    AddAlertWithLine(state, view, "t", "C:\\a.exe", "A", "", AlertKind::File, false);
    AddAlertWithLine(state, view, "t", "C:\\b.exe", "B", "", AlertKind::File, false);
    EXPECT_EQ(state.FileAlerts[0].ListIndex, 0);
    EXPECT_EQ(state.FileAlerts[1].ListIndex, 1);
}

TEST(AlertLines, DisplayNameLosesTheFirstLockOnly) {
    EXPECT_EQ(AlertDisplayName("Lock:Sys32.x"), "Sys32.x");
    // Only one "Lock:" prefix is removed. A name without the prefix, or an empty name, passes
    // through unchanged.
    EXPECT_EQ(AlertDisplayName("Lock:Lock:x"), "Lock:x");
    EXPECT_EQ(AlertDisplayName("Sys32.x"), "Sys32.x");
    EXPECT_EQ(AlertDisplayName(""), "");
}

TEST(InfectedSummary, LinesAreLowerCaseSortedUniqueAndAtMostSixteen) {
    // lineFor lower-cases everything and splits the path into file name and folder, keeping the
    // folder's trailing backslash ("bad.exe=;c:\dir\;"). Then come the threat, the MD5 and the
    // size, each ended by a semicolon.
    EXPECT_EQ(InfectedSummaryList::lineFor("C:\\Dir\\Bad.EXE", "Sys32.Bad",
                                           "0123456789abcdef0123456789abcdef", 1234),
              "!Infected bad.exe=;c:\\dir\\;sys32.bad;0123456789abcdef0123456789abcdef;1234;");

    InfectedSummaryList summary;
    std::vector<std::string> added;
    // Files f17 down to f2 fill the 16 places, and f1 is refused.
    for (int i = 17; i >= 1; --i) {
        const std::string line =
            InfectedSummaryList::lineFor("C:\\f" + std::to_string(i) + ".exe", "T", "", 1);
        const bool accepted = summary.add(line);
        // The 17th file of the scan finds the list full.
        EXPECT_EQ(accepted, i > 1) << line;
        if (i == 16) {
            EXPECT_FALSE(summary.add(line)) << "a duplicate is ignored";
        }
    }
    ASSERT_EQ(summary.lines().size(), 16u);
    // Lines sort as strings, so "f10" comes first and "f9" comes last, after "f17" and "f2".
    EXPECT_EQ(summary.lines().front(), "!Infected f10.exe=;c:\\;t;;1;");
    EXPECT_EQ(summary.lines().back(), "!Infected f9.exe=;c:\\;t;;1;");
    EXPECT_TRUE(std::is_sorted(summary.lines().begin(), summary.lines().end()));
    EXPECT_EQ(
        std::count_if(summary.lines().begin(), summary.lines().end(),
                      [](const std::string& l) { return l.find("f1.exe") != std::string::npos; }),
        0);

    // appendTo finds a line by file name alone, ignoring folder and case, and adds the text to its
    // end. f1 has no line, so the call fails.
    EXPECT_TRUE(summary.appendTo("D:\\elsewhere\\F9.EXE", "Ok;"));
    EXPECT_EQ(summary.lines().back(), "!Infected f9.exe=;c:\\;t;;1;Ok;");
    EXPECT_FALSE(summary.appendTo("C:\\f1.exe", "Err;"));
    summary.clear();
    EXPECT_TRUE(summary.lines().empty());
}
