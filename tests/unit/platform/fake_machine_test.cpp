// The standard in-memory machine and its smaller parts: processes, shell,
// system information, clock.

#include "platform/fake/fake_machine.h"

#include "base/ansi_text.h"
#include "result_printer.h"

#include <gtest/gtest.h>

namespace vq {
namespace {

TEST(FakeMachine, StartsAsAnXpMachineWithItsFolders) {
    FakeMachine m;
    EXPECT_EQ(m.systemInfo().version()->majorVersion, 5u);
    EXPECT_EQ(m.systemInfo().windowsFolder(), "C:\\WINDOWS");
    EXPECT_EQ(m.shell().specialFolder(Csidl::System), "C:\\WINDOWS\\system32");
    // Each listed folder must also exist in the fake files. valueOr("") turns a failed lookup into
    // an empty path, so directoryExists fails and the streamed CSIDL number names the folder in
    // the message.
    for (int csidl : {Csidl::AppData, Csidl::Startup, Csidl::CommonStartup, Csidl::ProgramFiles,
                      Csidl::Personal, Csidl::LocalAppData, Csidl::Fonts})
        EXPECT_TRUE(m.files().directoryExists(m.shell().specialFolder(csidl).valueOr(""))) << csidl;
    EXPECT_EQ(m.shell().specialFolder(Csidl::Startup),
              "C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup");
    EXPECT_TRUE(m.files().directoryExists(m.systemInfo().tempFolder().valueOr("")));
    // The program's own image is seeded as a file, and currentExecutablePath reports that same
    // path.
    EXPECT_TRUE(m.files().fileExists(FakeMachine::ProgramPath));
    EXPECT_EQ(m.processes().currentExecutablePath(), FakeMachine::ProgramPath);
    // The standard layout has only drive C, reported with its trailing backslash.
    EXPECT_EQ(m.files().logicalDrives(), std::vector<std::string>{"C:\\"});
    EXPECT_TRUE(m.registry().keyExists(RootKey::CurrentUser,
                                       "Software\\Microsoft\\Windows\\CurrentVersion\\Run"));
    EXPECT_EQ(m.registry().readString(RootKey::LocalMachine,
                                      "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                                      "CSDVersion"),
              "Service Pack 3");
    // Besides files, the standard layout carries a running Spooler service and a version string
    // for explorer.exe.
    EXPECT_EQ(m.services().state("Spooler"), ServiceState::Running);
    EXPECT_EQ(m.services().fileVersionValue("C:\\WINDOWS\\explorer.exe", "CompanyName"),
              "Microsoft Corporation");
}

TEST(FakeMachine, AnEmptyMachineHasOnlyItsDrive) {
    // The Empty layout seeds no files, processes or services. Special folder lookups therefore
    // answer FileNotFound instead of a path.
    FakeMachine m(FakeMachine::Layout::Empty);
    EXPECT_TRUE(m.files().allPaths().empty());
    EXPECT_TRUE(m.processes().list()->empty());
    EXPECT_TRUE(m.services().list()->empty());
    EXPECT_EQ(m.shell().specialFolder(Csidl::AppData).error(), WinError::FileNotFound);
}

TEST(FakeProcesses, SystemProcessesCannotBeOpenedOrEnded) {
    FakeMachine m;
    auto& p = m.processes();
    // The upper-case "LSASS.EXE" still finds exactly one entry, so lookup by name ignores case.
    auto lsass = p.findByName("LSASS.EXE");
    ASSERT_EQ(lsass.size(), 1u);
    // System processes refuse both the path query and termination with AccessDenied.
    EXPECT_EQ(p.imagePath(lsass[0]).error(), WinError::AccessDenied);
    EXPECT_EQ(p.terminate(lsass[0], 1).error(), WinError::AccessDenied);
    // PID 4 also cannot be ended; only the failure is checked, not its code.
    EXPECT_FALSE(p.terminate(4, 1));
    auto explorer = p.findByName("explorer.exe");
    ASSERT_EQ(explorer.size(), 1u);
    EXPECT_EQ(p.imagePath(explorer[0]), "C:\\WINDOWS\\explorer.exe");
}

TEST(FakeProcesses, TerminateRemovesAndRecords) {
    FakeProcesses p;
    // exeName is taken from the last part of the path: "C:\Temp\bad.exe" gives "bad.exe".
    const std::uint32_t pid = p.add("C:\\Temp\\bad.exe", 1000);
    EXPECT_EQ(p.find(pid)->exeName, "bad.exe");
    FakeProcess stubborn;
    stubborn.path = "C:\\Temp\\stubborn.exe";
    stubborn.canTerminate = false;
    // canTerminate false makes terminate answer AccessDenied further down. Each add hands out its
    // own pid.
    const std::uint32_t s = p.add(stubborn);
    FakeProcess hidden;
    hidden.exeName = "hidden.exe";
    const std::uint32_t h = p.add(hidden);
    EXPECT_NE(pid, s);
    // A process given only an exeName can be opened but reports an empty image path.
    EXPECT_EQ(p.imagePath(h), ""); // opened, but no path

    // A successful terminate removes the process. Later terminate or imagePath calls on that pid
    // answer InvalidParameter.
    EXPECT_TRUE(p.terminate(pid, 7));
    EXPECT_FALSE(p.find(pid).has_value());
    EXPECT_EQ(p.terminate(pid, 7).error(), WinError::InvalidParameter);
    EXPECT_EQ(p.imagePath(pid).error(), WinError::InvalidParameter);
    EXPECT_EQ(p.terminate(s, 1).error(), WinError::AccessDenied);
    // Only the successful termination is recorded, with its exit code 7; the refused one for the
    // stubborn process adds nothing.
    ASSERT_EQ(p.terminated().size(), 1u);
    EXPECT_EQ(p.terminated()[0].exeName, "bad.exe");
    EXPECT_EQ(p.terminated()[0].exitCode, 7u);

    // While snapshots fail, list answers AccessDenied.
    p.setSnapshotFails(true);
    EXPECT_EQ(p.list().error(), WinError::AccessDenied);
}

TEST(FakeShell, ShortcutsResolveWhileTheirFileExists) {
    FakeMachine m;
    // The default layout has a Startup folder, so value() holds here.
    const std::string link = m.shell().specialFolder(Csidl::Startup).value() + "\\Tool.lnk";
    // addShortcut also creates the .lnk file itself.
    m.shell().addShortcut(link, "C:\\Tools\\tool.exe", "/quiet");
    EXPECT_TRUE(m.files().fileExists(link));
    // The link is found through its lower-cased path, so shortcut paths compare without case.
    auto target = m.shell().shortcutTarget(ansiLowerCase(link));
    ASSERT_TRUE(target.ok());
    EXPECT_EQ(target->path, "C:\\Tools\\tool.exe");
    EXPECT_EQ(target->arguments, "/quiet");
    // Resolution depends on the .lnk file: once it is deleted the target gives FileNotFound.
    ASSERT_TRUE(m.files().deleteFile(link));
    EXPECT_EQ(m.shell().shortcutTarget(link).error(), WinError::FileNotFound);
}

TEST(FakeShell, ExecuteIsRecordedAndItsAnswerSettable) {
    FakeMachine m;
    EXPECT_TRUE(m.shell().execute("open", "http://example.com", "", "", true));
    // The set error applies to later calls only. Failed calls are still recorded, so both calls
    // appear in executed().
    m.shell().setExecuteError(WinError::NoAssociation);
    EXPECT_EQ(m.shell().execute("", "notepad.exe", "x.txt", "C:\\", false).error(),
              WinError::NoAssociation);
    auto calls = m.shell().executed();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].file, "notepad.exe");
    EXPECT_EQ(calls[1].parameters, "x.txt");
    EXPECT_FALSE(calls[1].show);
}

TEST(FakeShell, IconsAreCounted) {
    FakeMachine m;
    auto& shell = m.shell();
    // valueOr(0) maps a failed extraction to 0, which the next check rejects.
    const IconHandle a = shell.extractIcon("C:\\WINDOWS\\notepad.exe", 0).valueOr(0);
    const IconHandle b = shell.extractIcon("C:\\WINDOWS\\explorer.exe", 0).valueOr(0);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    const std::uint32_t none = WinError::ResourceTypeNotFound;
    // A file without icons, and a path marked by setNoIcon, both fail with ResourceTypeNotFound.
    // Neither counts as extracted, so two icons are alive.
    EXPECT_EQ(shell.extractIcon("C:\\WINDOWS\\system32\\drivers\\etc\\hosts", 0).error(), none);
    shell.setNoIcon("C:\\WINDOWS\\regedit.exe");
    EXPECT_EQ(shell.extractIcon("C:\\WINDOWS\\regedit.exe", 0).error(), none);
    EXPECT_EQ(shell.iconsAlive(), 2);
    // The first destroy counts: destroyed 1, alive 2−1 = 1. Destroying the same handle again fails
    // with InvalidIconHandle and counts only as a bad destroy.
    EXPECT_TRUE(shell.destroyIcon(a));
    EXPECT_EQ(shell.destroyIcon(a).error(), WinError::InvalidIconHandle);
    EXPECT_EQ(shell.iconsExtracted(), 2);
    EXPECT_EQ(shell.iconsDestroyed(), 1);
    EXPECT_EQ(shell.iconsAlive(), 1);
    EXPECT_EQ(shell.badIconDestroys(), 1);
}

TEST(FakeSystemInfo, TheVersionCanFailOnceOrAlways) {
    FakeSystemInfo info;
    // failVersionReads(1) fails just the next read. The second read succeeds, and both count: 2
    // reads.
    info.failVersionReads(1);
    EXPECT_FALSE(info.version().ok());
    EXPECT_TRUE(info.version().ok());
    EXPECT_EQ(info.versionReads(), 2);
    // Without a version every read fails until one is set again; windows7Sp1 carries build 7601.
    info.setVersion(std::nullopt);
    EXPECT_FALSE(info.version().ok());
    info.setVersion(windows7Sp1());
    EXPECT_EQ(info.version()->buildNumber, 7601u);
}

TEST(FakeSystemInfo, TimesAndDatesFollowThePictures) {
    FakeSystemInfo info;
    // The fields are year, month, day, hour, minute, second, millisecond. The default pictures
    // give 24-hour time and day.month.year with padded day and month.
    const DateTime when{2009, 3, 4, 15, 7, 9, 0};
    EXPECT_EQ(info.formatTime(when), "15:07:09");
    EXPECT_EQ(info.formatDate(when), "04.03.2009");
    // h with tt turns hour 15 into "3 … PM"; M and d print 3/4 without padding.
    info.setTimeFormat("h:mm:ss tt");
    info.setDateFormat("M/d/yyyy");
    EXPECT_EQ(info.formatTime(when), "3:07:09 PM");
    EXPECT_EQ(info.formatDate(when), "3/4/2009");
    // dddd and MMMM give full names, yy gives two digits, and quoted text is copied as it stands.
    EXPECT_EQ(formatDateTimePicture(when, "dddd, MMMM dd, yy 'at' HH'h'"),
              "Wednesday, March 04, 09 at 15h");
    // Hour 0 in a 12-hour picture shows as 12 AM.
    EXPECT_EQ(formatDateTimePicture({2009, 1, 1, 0, 5, 0, 0}, "hh:mm tt"), "12:05 AM");
}

TEST(FakeClock, MovesOnlyWhenTold) {
    FakeClock clock;
    const std::uint64_t t = clock.tickCount();
    EXPECT_EQ(clock.tickCount(), t);
    // advance moves both the tick count and now(): 23:59:59.500 plus 700 ms is 00:00:00.200 on
    // 2011-01-01.
    clock.setNow({2010, 12, 31, 23, 59, 59, 500});
    clock.advance(700);
    EXPECT_EQ(clock.tickCount(), t + 700);
    const DateTime now = clock.now();
    EXPECT_EQ(now.year, 2011);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 1);
    EXPECT_EQ(now.second, 0);
    EXPECT_EQ(now.millisecond, 200);
    // sleep also moves the clock: .200 plus 1000 ms gives second 1, and the tick count reaches
    // t+1700.
    clock.sleep(1000);
    EXPECT_EQ(clock.now().second, 1);
    // With auto-advance each tickCount read answers the current value and then moves on 10 ms:
    // t+1700, then t+1710.
    clock.setAutoAdvance(10);
    EXPECT_EQ(clock.tickCount(), t + 1700);
    EXPECT_EQ(clock.tickCount(), t + 1710);
    // setNow normalises fields: February 30, 2011 (28 days) becomes March 2, and 75 seconds
    // becomes minute 1, second 15.
    clock.setNow({2011, 2, 30, 0, 0, 75, 0}); // rolls over
    EXPECT_EQ(clock.now().month, 3);
    EXPECT_EQ(clock.now().day, 2);
    EXPECT_EQ(clock.now().minute, 1);
    EXPECT_EQ(clock.now().second, 15);
}

TEST(FakeClock, FileTimesRoundTrip) {
    const DateTime when{2026, 12, 13, 8, 30, 15, 250};
    // Converting to a file time and back keeps the fields. The static Clock helpers give the same
    // results as the free functions.
    EXPECT_EQ(fromFileTime(toFileTime(when)).hour, 8);
    EXPECT_EQ(Clock::dateTimeOfFileTime(toFileTime(when))->day, 13);
    EXPECT_EQ(Clock::fileTimeOfDateTime(when), toFileTime(when));
    // dayOfWeek counts from Sunday as 0.
    EXPECT_EQ(dayOfWeek(2026, 12, 13), 0); // a Sunday
}

} // namespace
} // namespace vq
