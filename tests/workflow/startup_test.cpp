// Start-up: the upgrader name, the leftover upgrader, the window order, the
// refused Windows versions and the first database load.

#include "engine/message_ids.h"
#include "workflow/app_harness.h"

#include "app/action_dialog.h"
#include "app/main_form.h"
#include "app/windows_version.h"
#include "engine/database_cipher.h"
#include "engine/threat_database.h"

#include "shared_values.h"

#include <gtest/gtest.h>

using namespace vq;
using namespace vq::testing;

namespace {

// A 33-character database header.
using vq::test::DatabaseHeader;

// Pairs a version record with a processor architecture so that one table entry can be passed
// straight to setWindowsVersion; the architecture defaults to Intel when a case does not set one.
struct System {
    VersionRecord record;
    std::uint16_t arch = ProcessorArch::Intel;
};

// Builds an NT-family record with platformId 2 and the given major and minor version, so nt(5, 1)
// is the accepted "XP" case and nt(5, 0) is the refused "2000" case; product type defaults to 1,
// and the XP x64 server case passes 3.
System nt(std::uint32_t major, std::uint32_t minor, std::uint16_t arch = ProcessorArch::Intel,
          std::uint8_t product = 1) {
    System s;
    s.record.platformId = 2;
    s.record.majorVersion = major;
    s.record.minorVersion = minor;
    s.record.productType = product;
    s.arch = arch;
    return s;
}

// Builds a 9x-family record with platformId 1 and major version 4, so only the minor version and
// the service pack string tell the cases apart: win9x(10) is "98" and win9x(10, " A") is "98 SE".
System win9x(std::uint32_t minor, const char* servicePack = "") {
    System s;
    s.record.platformId = 1;
    s.record.majorVersion = 4;
    s.record.minorVersion = minor;
    s.record.servicePack = servicePack;
    return s;
}

// The exact registration list, as "name|caption", that a full start-up must produce; the first
// test compares it element by element, so both the count of eleven and the order matter.
const char* const WindowOrder[] = {
    "Form1|Velqora Pro - SE",    "Form2|Select your action",
    "Form3|Full scan process!",  "Form4|Upgrading...",
    "Form9|Quarantine Manager",  "frmMain|Runtime & Process Manager",
    "Form12|Log Optimizer",      "FormIG|Ignore list (Built 20.03.2006)",
    "FormL|Select language",     "FormR|Report Manager",
    "optscan|Scan with Options",
};

} // namespace

// A normal start-up registers every window in the listed order and leaves them all hidden; only
// run() shows the main window, on its first notebook page, and leaves the action dialog hidden.
TEST(StartUp, CreatesTheElevenWindowsOnceInOrderAndShowsTheMainWindow) {
    AppHarness h;
    h.putDatabase(DatabaseHeader);
    // startUp answers nullopt when start-up goes on to the message loop, and an exit code when it
    // ends the program early.
    ASSERT_EQ(h.startUp(), std::nullopt);
    EXPECT_EQ(h.ui.registered,
              std::vector<std::string>(std::begin(WindowOrder), std::end(WindowOrder)));
    EXPECT_EQ(h.ui.title(), "Velqora Pro v4 - SE");
    // The stored message is only the prefix; the database header is appended to it when the panel
    // and label are filled.
    EXPECT_EQ(h.app().messages[Msg::LastUpdate], "Last Update: ");
    for (Form* window : h.windows().inCreationOrder())
        EXPECT_FALSE(window->visible()) << window->name();

    EXPECT_EQ(h.run(), 0);
    EXPECT_TRUE(h.windows().Form1->visible());
    EXPECT_FALSE(h.windows().Form2->visible());
    EXPECT_EQ(h.windows().Form1->Note1.activePage(), 0);
}

// Started under the exact upgrader name, the program copies its own bytes over ProgramPath and
// starts that file once with "open" and shown. It then exits with 0 before any window is
// registered or any box is shown.
TEST(StartUp, UnderTheUpgraderNameReplacesTheProgramStartsItAndEndsWithoutAWindow) {
    AppHarness h;
    h.putFile(ProgramPath, "MZ old build");
    // The old program has ended: its image is free.
    h.machine.processes().remove(1492);
    h.putFile("C:\\Program Files\\Velqora Pro\\vlqxt.exe", "MZ upgrader");
    EXPECT_EQ(h.startUp("C:\\Program Files\\Velqora Pro\\vlqxt.exe"), 0);
    EXPECT_TRUE(h.ui.registered.empty());
    EXPECT_TRUE(h.ui.boxes().empty());
    EXPECT_EQ(h.ui.title(), "");
    // valueOr("") turns a missing program file into an empty string, so a failed copy fails this
    // comparison instead of the lookup.
    EXPECT_EQ(h.machine.files().readAll(ProgramPath).valueOr(""), "MZ upgrader");
    const std::vector<ExecuteCall> started = h.machine.shell().executed();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].verb, "open");
    EXPECT_EQ(started[0].file, ProgramPath);
    EXPECT_TRUE(started[0].show);
    // The upgrader never deletes itself: the program it starts does.
    EXPECT_TRUE(h.fileExists("C:\\Program Files\\Velqora Pro\\vlqxt.exe"));
}

// Only the lowercase name counts as the upgrader, so each of these spellings runs a full start-up.
// The leftover delete then targets the running image, fails without a message box, and all eleven
// windows still exist.
TEST(StartUp, OtherLetterCaseOfTheUpgraderNameStartsNormallyAndCannotDeleteItsOwnImage) {
    // "vlqxt.exe" in the program's folder is then the running program itself:
    // its image cannot be deleted while it runs, and start-up goes on.
    for (const char* name : {"VLQXT.EXE", "Vlqxt.exe", "vlqxt.EXE"}) {
        AppHarness h;
        h.putDatabase(DatabaseHeader);
        h.putFile("C:\\Program Files\\Velqora Pro\\vlqxt.exe", "MZ upgrader");
        ASSERT_EQ(h.startUp(std::string("C:\\Program Files\\Velqora Pro\\") + name), std::nullopt)
            << name;
        EXPECT_EQ(h.ui.registered.size(), 11u) << name;
        EXPECT_TRUE(h.fileExists("C:\\Program Files\\Velqora Pro\\vlqxt.exe")) << name;
        EXPECT_TRUE(h.ui.boxes().empty()) << name;
    }
}

// In a normal start-up an upgrader file left beside the program is deleted, while the program file
// itself stays.
TEST(StartUp, DeletesTheLeftoverUpgraderBesideIt) {
    AppHarness h;
    h.putDatabase(DatabaseHeader);
    h.putFile("C:\\Program Files\\Velqora Pro\\vlqxt.exe", "MZ left over");
    ASSERT_EQ(h.startUp(), std::nullopt);
    EXPECT_FALSE(h.fileExists("C:\\Program Files\\Velqora Pro\\vlqxt.exe"));
    EXPECT_TRUE(h.fileExists(ProgramPath));
}

// The leftover is kept while a process is running from its path, and start-up still registers all
// eleven windows.
TEST(StartUp, ALeftoverUpgraderStillRunningStays) {
    AppHarness h;
    h.putDatabase(DatabaseHeader);
    h.putFile("C:\\Program Files\\Velqora Pro\\vlqxt.exe", "MZ upgrader");
    h.machine.processes().add("C:\\Program Files\\Velqora Pro\\vlqxt.exe", 1492);
    ASSERT_EQ(h.startUp(), std::nullopt);
    EXPECT_TRUE(h.fileExists("C:\\Program Files\\Velqora Pro\\vlqxt.exe"));
    EXPECT_EQ(h.ui.registered.size(), 11u);
}

// Only the exact leftover name is deleted: a file that differs only in extension stays, and so
// does the database.
TEST(StartUp, WithoutALeftoverUpgraderNothingIsDeleted) {
    AppHarness h;
    h.putDatabase(DatabaseHeader);
    h.putFile("C:\\Program Files\\Velqora Pro\\vlqxt.txt", "keep");
    ASSERT_EQ(h.startUp(), std::nullopt);
    EXPECT_TRUE(h.fileExists("C:\\Program Files\\Velqora Pro\\vlqxt.txt"));
    EXPECT_TRUE(h.fileExists("C:\\Program Files\\Velqora Pro\\files.dat"));
}

// Every refused version ends start-up with exit code 1 after one fixed error box that has no
// owner, is top-most and comes to the foreground. Only the main window has been registered by
// then, and it was never shown.
TEST(StartUp, RefusedWindowsVersionsEndWithMessage61AndExitCode1) {
    const struct {
        System system;
        const char* name;
    } refused[] = {
        {win9x(0), "95"},           {win9x(0, " C"), "95 OSR2"}, {win9x(10), "98"},
        {win9x(10, " A"), "98 SE"}, {win9x(91), "Millennium"},   {nt(5, 0), "2000"},
    };
    for (const auto& c : refused) {
        AppHarness h;
        h.putDatabase(DatabaseHeader);
        h.setWindowsVersion(c.system.record, c.system.arch);
        // The scripted OK closes the modal box so that startUp can return.
        h.ui.script().answerBox(MsgResult::Ok);
        EXPECT_EQ(h.startUp(), 1) << c.name;
        ASSERT_EQ(h.ui.boxes().size(), 1u) << c.name;
        const MessageBoxOptions& box = h.ui.boxes()[0].options;
        EXPECT_EQ(box.text,
                  "Velqora Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform.")
            << c.name;
        EXPECT_EQ(box.caption, "Velqora Pro") << c.name;
        EXPECT_EQ(box.icon, MsgIcon::Error) << c.name;
        EXPECT_EQ(box.buttons, MsgButtons::Ok) << c.name;
        EXPECT_EQ(box.owner, nullptr) << c.name;
        EXPECT_TRUE(box.topMost && box.foreground) << c.name;
        // Nothing else runs: only the main window exists, and it was never shown.
        EXPECT_EQ(h.ui.registered.size(), 1u) << c.name;
        EXPECT_FALSE(h.windows().Form1->visible()) << c.name;
    }
}

// These NT versions pass the check: 4.0, 5.1 (including product type 3 on AMD64), 5.2, 6.1 and
// 6.2, each with no box shown. Of the listed NT cases only 5.0 is refused.
TEST(StartUp, AcceptedWindowsVersions) {
    const struct {
        System system;
        const char* name;
    } accepted[] = {
        {nt(5, 2), "Server 2003"},
        {nt(4, 0), "NT"},
        {nt(5, 1), "XP"},
        {nt(5, 1, ProcessorArch::Amd64, 3), "NT (XP x64 server)"},
        {nt(6, 1, ProcessorArch::Amd64), "7 x64"},
        {nt(6, 2), "8"},
    };
    for (const auto& c : accepted) {
        AppHarness h;
        h.putDatabase(DatabaseHeader);
        h.setWindowsVersion(c.system.record, c.system.arch);
        EXPECT_EQ(h.startUp(), std::nullopt) << c.name;
        EXPECT_TRUE(h.ui.boxes().empty()) << c.name;
    }
}

// One failed version read is retried, and the second read then yields 98, which is refused, so
// exactly two reads happen.
TEST(StartUp, AnUnreadableVersionIsReadOnceMoreThenGivesAnEmptyName) {
    {
        AppHarness h;
        h.putDatabase(DatabaseHeader);
        h.setWindowsVersion(win9x(10).record, ProcessorArch::Intel);
        h.machine.systemInfo().failVersionReads(1);
        h.ui.script().answerBox(MsgResult::Ok);
        EXPECT_EQ(h.startUp(), 1);
        EXPECT_EQ(h.machine.systemInfo().versionReads(), 2);
    }
    {
        // Two failures: the name is empty, which no refusal matches.
        AppHarness h;
        h.putDatabase(DatabaseHeader);
        h.setWindowsVersion(win9x(10).record, ProcessorArch::Intel);
        h.machine.systemInfo().failVersionReads(2);
        // Start-up goes on because the empty name matches no refused entry.
        EXPECT_EQ(h.startUp(), std::nullopt);
        // The third read is the service manager's own test for the 9x family.
        EXPECT_EQ(h.machine.systemInfo().versionReads(), 3);
        // Once the scripted failures are used up, a fresh read names the same record normally,
        // which shows that the empty name came only from the failed reads.
        EXPECT_EQ(WindowsVersionName(h.machine.systemInfo()), "Microsoft Windows 98");
    }
}

// Both the compressed and the plain file layout load, and the header is shown as it was written,
// trailing spaces included, both before and after run().
TEST(StartUp, TheDatabaseHeaderShowsInPanel2AndTheWelcomeLabel) {
    for (bool compressed : {true, false}) {
        AppHarness h;
        const std::string header = "12.03.2014, Upd 27               ";
        h.putDatabase(header, compressed);
        ASSERT_EQ(h.startUp(), std::nullopt) << compressed;
        TForm1& main = *h.windows().Form1;
        EXPECT_EQ(main.sb1.panelText(2), "Last Update: " + header) << compressed;
        EXPECT_EQ(main.Label2.caption(), "Last Update: " + header) << compressed;
        EXPECT_EQ(h.run(), 0);
        EXPECT_EQ(main.sb1.panelText(2), "Last Update: " + header) << compressed;
        // Panel 1 keeps the short title, not the "v4" title that the window caption and the error
        // boxes use.
        EXPECT_EQ(main.sb1.panelText(1), "Velqora Pro - SE") << compressed;
        EXPECT_TRUE(h.ui.boxes().empty()) << compressed;
    }
}

// A missing database costs one error box, whose caption is the versioned title, and nothing else.
// Start-up continues with all eleven windows, and the empty database reports "_end" as its date.
TEST(StartUp, MissingDatabaseShowsTheOpenErrorAndStartsWithAnEmptyDatabase) {
    AppHarness h;
    h.ui.script().answerBox(MsgResult::Ok);
    ASSERT_EQ(h.startUp(), std::nullopt);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    const MessageBoxOptions& box = h.ui.boxes()[0].options;
    EXPECT_EQ(box.text, "Cannot open file C:\\Program Files\\Velqora Pro\\files.dat");
    EXPECT_EQ(box.caption, "Velqora Pro v4 - SE");
    EXPECT_EQ(box.icon, MsgIcon::Error);
    // Start-up went on: every window exists and the main window runs.
    EXPECT_EQ(h.ui.registered.size(), 11u);
    EXPECT_EQ(h.run(), 0);
    // The reader answers "_end" for an empty database.
    EXPECT_EQ(h.windows().Form1->sb1.panelText(2), "Last Update: _end");
    EXPECT_EQ(h.windows().Form1->Label2.caption(), "Last Update: _end");
}

// The file bytes are written directly with putFile, and CipherText supplies the encoded text. A
// header alone is not enough: without the following "_end" line the reader gives "_end", the same
// answer as for an empty file.
TEST(StartUp, AnEmptyOrHeaderOnlyDatabaseShowsTheEndAnswerAsItsDate) {
    const struct {
        const char* name;
        std::string fileBytes;
        std::string shown;
    } cases[] = {
        {"empty file", "", "Last Update: _end"},
        {"header only", CipherText("12.03.2014, Upd 27               \r\n"), "Last Update: _end"},
        // With the final line after it, the header is read as itself.
        {"header and _end", CipherText("12.03.2014, Upd 27               \r\n_end\r\n"),
         "Last Update: 12.03.2014, Upd 27               "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        h.putFile(DatabasePath, c.fileBytes);
        ASSERT_EQ(h.startUp(), std::nullopt);
        EXPECT_TRUE(h.ui.boxes().empty());
        EXPECT_EQ(h.run(), 0);
        EXPECT_EQ(h.windows().Form1->sb1.panelText(2), c.shown);
        EXPECT_EQ(h.windows().Form1->Label2.caption(), c.shown);
    }
}

// Compressed data that does not decompress fails like an unreadable file:
// the error box, an empty database.
TEST(StartUp, ADamagedCompressedDatabaseShowsTheErrorAndStartsEmpty) {
    // putDatabase first writes a valid compressed file; cutting its last 6 bytes leaves a
    // truncated stream. Loading it must give the read error, an empty database and the "_end"
    // date.
    AppHarness h;
    h.putDatabase(DatabaseHeader);
    const std::string bytes = h.machine.files().contents(DatabasePath).value();
    h.putFile(DatabasePath, bytes.substr(0, bytes.size() - 6));
    h.ui.script().answerBox(MsgResult::Ok);
    ASSERT_EQ(h.startUp(), std::nullopt);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].options.text,
              "Cannot read file C:\\Program Files\\Velqora Pro\\files.dat: the compressed data "
              "is cut short");
    EXPECT_EQ(h.ui.boxes()[0].options.caption, "Velqora Pro v4 - SE");
    EXPECT_EQ(h.ui.boxes()[0].options.icon, MsgIcon::Error);
    EXPECT_TRUE(h.app().database.empty());
    EXPECT_EQ(h.run(), 0);
    EXPECT_EQ(h.windows().Form1->sb1.panelText(2), "Last Update: _end");
}

// A locked file that exists produces the same "Cannot open file" text as a missing one, and the
// database starts empty.
TEST(StartUp, UnreadableDatabaseIsReportedLikeAMissingOne) {
    AppHarness h;
    h.putDatabase(DatabaseHeader);
    // lock returns whether the lock took hold; the test stops here if it did not.
    ASSERT_TRUE(h.machine.files().lock(DatabasePath));
    h.ui.script().answerBox(MsgResult::Ok);
    ASSERT_EQ(h.startUp(), std::nullopt);
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].options.text, std::string("Cannot open file ") + DatabasePath);
    EXPECT_EQ(h.ui.boxes()[0].options.caption, "Velqora Pro v4 - SE");
    EXPECT_TRUE(h.app().database.empty());
    EXPECT_EQ(h.run(), 0);
}
