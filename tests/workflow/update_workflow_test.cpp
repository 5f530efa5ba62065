// "Update" and the start-up check on the main window: the server named by
// VELQORA_UPDATE_SERVER, the boxes after outcomes 1 and 3, the action dialog
// after an offer at start-up, and the upgrade window downloading the new
// build, starting it and ending the program, or cancelled.

#include "workflow/app_harness.h"

#include "app/action_dialog.h"
#include "app/main_form.h"
#include "app/update_host.h"
#include "app/upgrade_form.h"
#include "engine/threat_database.h"

#include "signed_update.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

using vq::test::DatabaseHeader;
// The program's own version text, as the update list's line 3 names it.
using vq::test::ProgramFolder;
using vq::test::ThisVersion;
// The exact text of the connection error box, with CR characters between the tips.
constexpr const char* ConnectionError =
    "Cannot upgrade, please check your internet connection.\r\rTips:\r1. Check if some firewall "
    "is disable Velqora Pro internet connection.\r2. Open Microsoft Internet Explorer and Turn "
    "off option Work offline if it is active.\r3. Make sure that you have latest Microsoft "
    "Internet Explorer version.";

// The headers of a program file for `machine` (0x8664 x64, 0x014c x86),
// then a body.
std::string programImage(std::uint16_t machine) {
    // 0x80 zero bytes make a DOS header: "MZ" at the start and, at 0x3C, the offset 0x80 of the PE
    // header. That is exactly where the "PE\0\0" signature appended next begins.
    std::string bytes(0x80, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = '\x80';
    bytes += std::string("PE\0\0", 4);
    // The machine field follows the signature low byte first, so 0x8664 is written as 0x64 then
    // 0x86.
    bytes += static_cast<char>(machine & 0xFF);
    bytes += static_cast<char>(machine >> 8);
    // The 5000 filler bytes give the download a body long enough to stream.
    return bytes + std::string(5000, 'n');
}
// The machine the program under test is built for.
constexpr std::uint16_t ThisMachine = sizeof(void*) == 8 ? 0x8664 : 0x014c;

// Points the program at a fake update server, serves files there with signatures, records
// requests, and pumps the UI while a download thread runs.
class UpdateWorkflow : public ::testing::Test {
  protected:
    void start(const char* server = "update.test:8080") {
        // With a null server the variable stays unset. The default includes port 8080, so every
        // request list in these tests shows ":8080".
        if (server) h.machine.systemInfo().setEnvironmentVariable(UpdateServerVariable, server);
        h.putDatabase(DatabaseHeader);
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    TForm1& main() { return *h.windows().Form1; }
    TForm4& upgrade() { return *h.windows().Form4; }

    // Each file with its signature by the test key, as a publisher serves it.
    void serve(const std::string& host, const std::string& path, std::string body) {
        FakeResponse sig;
        // The signature covers the body together with the path minus its leading slash, for
        // example "updr2/list.htm" for "/updr2/list.htm". It is served at the same path with
        // ".sig" added.
        sig.body = TestSignature(body, path.substr(1));
        h.machine.internet().respond(host, path + ".sig", sig);
        FakeResponse r;
        r.body = std::move(body);
        h.machine.internet().respond(host, path, r);
    }
    void serveList(const std::string& line2, const std::string& line3,
                   const std::string& host = "update.test") {
        serve(host, "/updr2/list.htm",
              "Velqora Pro\r\n" + line2 + "\r\n" + line3 + "\r\n\r\n0\r\n\r\n");
    }
    std::vector<std::string> requested() {
        std::vector<std::string> list;
        // Each request as host, ':' and port, then the object path, in the order the requests were
        // made.
        for (const RecordedRequest& r : h.machine.internet().requests())
            list.push_back(r.host + ":" + std::to_string(r.port) + r.object);
        return list;
    }
    // Pumps until `done` or five seconds passed (the download runs on a thread).
    template <class Done> bool pumpUntil(Done done) {
        // At most 500 rounds of a 10 ms wait for posted messages. The final done() is checked
        // again so that success in the last round still counts.
        for (int i = 0; i < 500 && !done(); ++i) {
            h.ui.waitForPosted(std::chrono::milliseconds(10));
            h.ui.processMessages();
        }
        return done();
    }

    AppHarness h;
};

} // namespace

TEST_F(UpdateWorkflow, TheServerComesFromTheEnvironmentOnceOrIsTheShippedOne) {
    // Each case gets its own harness because the server is read at start-up. A value is trimmed; a
    // scheme or path, a port that is not a number, or a port above 65535 falls back to
    // DefaultUpdateServer.
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {"update.test:8080", "update.test:8080"},
        {" mirror.test ", "mirror.test"},
        {nullptr, DefaultUpdateServer},
        {"", DefaultUpdateServer},
        {"http://update.test/", DefaultUpdateServer},
        {"update.test:http", DefaultUpdateServer},
        {"update.test:70000", DefaultUpdateServer},
    };
    for (const Case& c : cases) {
        AppHarness each;
        if (c.value)
            each.machine.systemInfo().setEnvironmentVariable(UpdateServerVariable, c.value);
        each.putDatabase(DatabaseHeader);
        ASSERT_EQ(each.startUp(), std::nullopt);
        each.run();
        EXPECT_EQ(each.app().UpdateServer, c.expected) << (c.value ? c.value : "(unset)");
        // Read once: a later change is not seen.
        each.machine.systemInfo().setEnvironmentVariable(UpdateServerVariable, "other.test");
        const std::string expected = c.expected;
        FakeResponse list;
        list.body = "Velqora Pro\r\n" + DatabaseHeader + "\r\n" + ThisVersion + "\r\n";
        FakeResponse sig;
        sig.body = TestSignature(list.body, "updr2/list.htm");
        for (const std::string& host :
             {expected.substr(0, expected.find(':')), std::string("other.test")}) {
            each.machine.internet().respond(host, "/updr2/list.htm", list);
            each.machine.internet().respond(host, "/updr2/list.htm.sig", sig);
        }
        each.ui.script().answerBox(MsgResult::Ok, "already upgraded");
        each.windows().Form1->Button5.click();
        const std::vector<RecordedRequest> requests = each.machine.internet().requests();
        // The list and its signature, from the same server.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].host, requests[0].host);
        EXPECT_EQ(requests[1].object, "/updr2/list.htm.sig");
        const RecordedRequest& r = requests[0];
        // With no port, port 80 is used, so " mirror.test " becomes "mirror.test:80".
        EXPECT_EQ(r.host + ":" + std::to_string(r.port),
                  std::string(c.expected).find(':') == std::string::npos
                      ? std::string(c.expected) + ":80"
                      : std::string(c.expected));
        EXPECT_EQ(r.object, "/updr2/list.htm");
    }
}

TEST_F(UpdateWorkflow, UpdateTellsACurrentVersionAndAConnectionError) {
    start();
    serveList(DatabaseHeader, ThisVersion);
    h.ui.script().answerBox(MsgResult::Ok, "already upgraded");
    main().Button5.click();
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_EQ(h.ui.boxes()[0].options.text, "Your version is already upgraded!");
    EXPECT_EQ(h.ui.boxes()[0].options.caption, "Information");
    EXPECT_EQ(h.ui.boxes()[0].options.icon, MsgIcon::Information);

    // With no responses the list request fails and no signature request follows, so three requests
    // are made in all.
    h.machine.internet().clearResponses();
    h.ui.script().answerBox(MsgResult::Ok, "Cannot upgrade");
    main().Button5.click();
    ASSERT_EQ(h.ui.boxes().size(), 2u);
    EXPECT_EQ(h.ui.boxes()[1].options.text, ConnectionError);
    EXPECT_EQ(h.ui.boxes()[1].options.caption, "Connection error");
    EXPECT_EQ(h.ui.boxes()[1].options.icon, MsgIcon::Error);
    EXPECT_EQ(requested(), (std::vector<std::string>{"update.test:8080/updr2/list.htm",
                                                     "update.test:8080/updr2/list.htm.sig",
                                                     "update.test:8080/updr2/list.htm"}));
}

TEST_F(UpdateWorkflow, TheStartUpCheckRunsOnceAndOnlyAnOfferBringsTheActionDialog) {
    start();
    serveList("Database of 13.03.2014           ", ThisVersion);
    h.ui.script().answerBox(MsgResult::No, "13.03.2014");
    // The start-up check runs after exactly 2000 ms of fake time: nothing at 1999, then the list
    // and its signature at 2000.
    h.ui.advance(1999);
    EXPECT_TRUE(requested().empty());
    h.ui.advance(1);
    EXPECT_EQ(requested(), (std::vector<std::string>{"update.test:8080/updr2/list.htm",
                                                     "update.test:8080/updr2/list.htm.sig"}));
    EXPECT_EQ(main().updateCheck().UpdateCheckOutcome, Offered);
    // The action dialog appears 1000 ms after the check, not at once.
    EXPECT_FALSE(h.windows().Form2->visible());
    h.ui.advance(1000);
    EXPECT_TRUE(h.windows().Form2->visible());
    h.windows().Form2->Button3.click();

    // Once per showing.
    h.ui.advance(10000);
    EXPECT_EQ(requested().size(), 2u);
}

TEST_F(UpdateWorkflow, NoAnswerAtStartUpShowsNothing) {
    start();
    // Nothing is served, so the check ends with NoValidAnswer and neither a box nor the dialog
    // follows.
    h.ui.advance(2000);
    EXPECT_EQ(main().updateCheck().UpdateCheckOutcome, NoValidAnswer);
    h.ui.advance(5000);
    EXPECT_TRUE(h.ui.boxes().empty());
    EXPECT_FALSE(h.windows().Form2->visible());
}

TEST_F(UpdateWorkflow, ClosingTheWindowDuringTheStartUpDownloadEndsItWithoutAnotherBox) {
    start();
    serveList("Database of 13.03.2014           ", ThisVersion);
    // Yes accepts the database offer, which starts the files2.htm download.
    h.ui.script().answerBox(MsgResult::Yes, "13.03.2014");
    // The database arrives slowly; once it is under way the user closes the
    // main window, and the held read waits until the close went through.
    FakeResponse slow;
    // 40000 bytes in reads of at most 1000 bytes give many reads; beforeRead runs on the download
    // thread before each one.
    slow.body = std::string(40000, 'd');
    slow.maxChunk = 1000;
    std::atomic<bool> posted{false};
    std::atomic<bool> closed{false};
    // Reads below offset 2000 go through. The first later read posts a close of the main window to
    // the UI thread, once, because exchange makes only one call do this. Every later read waits up
    // to five seconds for the close to run.
    slow.beforeRead = [&](std::uint64_t offset) {
        if (offset < 2000) return;
        if (!posted.exchange(true))
            h.ui.post([&] {
                main().close();
                closed = true;
            });
        for (int i = 0; i < 500 && !closed; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    h.machine.internet().respond("update.test", "/updr2/files2.htm", slow);
    h.ui.advance(2000);

    // The close cancelled the check and stopped its thread. The database keeps its old version
    // line and no internet handle is left open.
    EXPECT_TRUE(closed);
    EXPECT_TRUE(main().updateCheck().cancelled());
    EXPECT_FALSE(main().updateCheck().Get1.Running());
    // The offer was the last box: no failure box without a window behind it.
    ASSERT_EQ(h.ui.boxes().size(), 1u);
    EXPECT_NE(h.ui.boxes()[0].options.text.find("13.03.2014"), std::string::npos);
    EXPECT_EQ(DatabaseVersionLine(h.app().database), DatabaseHeader);
    EXPECT_EQ(h.machine.internet().openHandles(), 0);
    // No action dialog comes up afterwards either.
    h.ui.advance(5000);
    EXPECT_FALSE(h.windows().Form2->visible());
    EXPECT_EQ(h.ui.boxes().size(), 1u);
}

TEST_F(UpdateWorkflow, AnAcceptedUpgradeDownloadsTheBuildStartsItAndEndsTheProgram) {
    start();
    // The list keeps the current database but names a new program version, which brings the
    // upgrade offer.
    serveList(DatabaseHeader, "Velqora Pro v8");
    const std::string build = programImage(ThisMachine);
    serve("update.test", "/updr2/vlqxt.htm", build);
    h.ui.script().answerBox(MsgResult::Yes, "Velqora Pro v8");
    h.ui.script().answerBox(MsgResult::Ok, "Velqora Pro is upgraded!");
    main().Button5.click();

    EXPECT_EQ(upgrade().Label1.caption(), "New version is Velqora Pro v8");
    EXPECT_TRUE(upgrade().visible());
    // The download runs on a thread, so the test pumps until the program asks to terminate.
    ASSERT_TRUE(pumpUntil([&] { return h.ui.terminated(); }));
    EXPECT_EQ(h.machine.files().readAll(std::string(ProgramFolder) + "vlqxt.exe").valueOr(""),
              build);
    EXPECT_EQ(upgrade().Label2.caption(), "Finished...");
    EXPECT_EQ(upgrade().ProgressBar1.position(), 100);
    EXPECT_EQ(h.ui.boxes().back().options.caption, "Finished");
    // The build is started once, with the "open" verb, from the saved path, and the exit code is
    // then 1.
    const std::vector<ExecuteCall> started = h.machine.shell().executed();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].verb, "open");
    EXPECT_EQ(started[0].file, std::string(ProgramFolder) + "vlqxt.exe");
    EXPECT_EQ(h.app().ExitCode, 1);
    // The build and its signature are fetched after the list, from the same server.
    EXPECT_EQ(requested(), (std::vector<std::string>{"update.test:8080/updr2/list.htm",
                                                     "update.test:8080/updr2/list.htm.sig",
                                                     "update.test:8080/updr2/vlqxt.htm",
                                                     "update.test:8080/updr2/vlqxt.htm.sig"}));
}

// Each case breaks one check on the new build. Every case must leave the program running with its
// window enabled and with neither vlqxt.exe nor its .sig on disk.
TEST(UpgradeTrust, ANewBuildStartsOnlyWhenSignedAndBuiltForThisMachine) {
    const std::string good = programImage(ThisMachine);
    const std::string otherMachine = programImage(ThisMachine == 0x8664 ? 0x014c : 0x8664);
    const std::string errorPage = "<html><body>Upgrade soon</body></html>";
    enum Signature { Signed, NoSignature, FlippedAfterSigning };
    struct Case {
        const char* what;
        std::string build;
        Signature signature;
        std::uint32_t startError;
        std::string box;
    };
    const Case cases[] = {
        {"no signature", good, NoSignature, 0,
         "The update was refused: the file updr2/vlqxt.htm is not signed by the publisher: the "
         "signature is missing. Nothing was changed."},
        {"a byte changed after signing", good, FlippedAfterSigning, 0,
         "The update was refused: the file updr2/vlqxt.htm is not signed by the publisher: the "
         "file differs from what the publisher signed. Nothing was changed."},
        {"a signed error page", errorPage, Signed, 0,
         "The update was refused: the new version is not a program for this computer. Nothing "
         "was changed."},
        {"a signed build for the other architecture", otherMachine, Signed, 0,
         "The update was refused: the new version is not a program for this computer. Nothing "
         "was changed."},
        {"a signed build Windows will not start", good, Signed, 193,
         "The new version could not be started: %1 is not a valid Win32 application. Velqora "
         "Pro stays as it is."},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.machine.systemInfo().setEnvironmentVariable(UpdateServerVariable, "update.test");
        h.putDatabase(DatabaseHeader);
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
        const std::string list =
            "Velqora Pro\r\n" + DatabaseHeader + "\r\nVelqora Pro v8\r\n\r\n0\r\n\r\n";
        FakeResponse r;
        r.body = list;
        h.machine.internet().respond("update.test", "/updr2/list.htm", r);
        r.body = TestSignature(list, "updr2/list.htm");
        h.machine.internet().respond("update.test", "/updr2/list.htm.sig", r);
        r.body = c.build;
        // The signature below is made over the intact build, but the served body has the low bit
        // of its last byte flipped.
        if (c.signature == FlippedAfterSigning) r.body[r.body.size() - 1] ^= 0x01;
        h.machine.internet().respond("update.test", "/updr2/vlqxt.htm", r);
        if (c.signature != NoSignature) {
            r.body = TestSignature(c.build, "updr2/vlqxt.htm");
            h.machine.internet().respond("update.test", "/updr2/vlqxt.htm.sig", r);
        }
        // A nonzero startError makes the fake shell's start fail with that error; zero lets it
        // succeed.
        h.machine.shell().setExecuteError(c.startError);
        h.ui.script().answerBox(MsgResult::Yes, "Velqora Pro v8");
        // Any later Ok box is answered automatically, so whichever error box comes needs no
        // script.
        h.ui.script().setAutoAnswerOk(true);
        h.windows().Form1->Button5.click();
        TForm4& upgrade = *h.windows().Form4;
        // Pumps until the upgrade window hides, for at most about five seconds.
        for (int i = 0; i < 500 && upgrade.visible(); ++i) {
            h.ui.waitForPosted(std::chrono::milliseconds(10));
            h.ui.processMessages();
        }

        EXPECT_FALSE(upgrade.visible()) << c.what;
        ASSERT_FALSE(h.ui.boxes().empty()) << c.what;
        EXPECT_EQ(h.ui.boxes().back().options.text, c.box) << c.what;
        EXPECT_EQ(h.ui.boxes().back().options.icon, MsgIcon::Error) << c.what;
        // The running program stays, its window usable; the download is gone.
        EXPECT_FALSE(h.ui.terminated()) << c.what;
        EXPECT_EQ(h.app().ExitCode, 0) << c.what;
        EXPECT_TRUE(h.windows().Form1->enabled()) << c.what;
        EXPECT_FALSE(h.fileExists(std::string(ProgramFolder) + "vlqxt.exe")) << c.what;
        EXPECT_FALSE(h.fileExists(std::string(ProgramFolder) + "vlqxt.exe.sig")) << c.what;
        const std::size_t starts = h.machine.shell().executed().size();
        // Only the case that passes every check reaches the shell, once, and fails there; the
        // others are refused before any start.
        EXPECT_EQ(starts, c.startError != 0 ? 1u : 0u) << c.what;
    }
}

TEST_F(UpdateWorkflow, CancelAsksOnceAndYesStopsTheDownloadAndRemovesTheFile) {
    start();
    serveList(DatabaseHeader, "Velqora Pro v8");
    FakeResponse slow;
    // Reads past offset 2000 block until release is set, so the download is still running while
    // Cancel is tried.
    slow.body = std::string(40000, 'b');
    slow.maxChunk = 1000;
    std::atomic<bool> release{false};
    slow.beforeRead = [&](std::uint64_t offset) {
        if (offset < 2000) return;
        for (int i = 0; i < 500 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    h.machine.internet().respond("update.test", "/updr2/vlqxt.htm", slow);
    h.ui.script().answerBox(MsgResult::Yes, "Velqora Pro v8");
    main().Button5.click();
    ASSERT_TRUE(upgrade().visible());
    // The main window stays disabled while the upgrade window is open.
    EXPECT_FALSE(main().enabled());
    // The status reads "Transfer" until bytes arrive, then starts with "Downloading ".
    ASSERT_TRUE(pumpUntil([&] { return upgrade().Label2.caption() != "Transfer"; }));
    EXPECT_EQ(upgrade().Label2.caption().rfind("Downloading ", 0), 0u)
        << upgrade().Label2.caption();

    // No to the abort question keeps the window open and the download going.
    h.ui.script().answerBox(MsgResult::No, "abort current process");
    upgrade().Button1.click();
    EXPECT_TRUE(upgrade().visible());
    EXPECT_EQ(h.ui.boxes().back().options.caption, "Question");

    h.ui.script().answerBox(MsgResult::Yes, "abort current process");
    // Closing asks the same question; Yes hides the window and enables the main one. release is
    // set only afterwards, so the blocked read returns after the stop was asked for.
    upgrade().close();
    release = true;
    EXPECT_FALSE(upgrade().visible());
    EXPECT_TRUE(main().enabled());
    // Once the thread ends, the partial file is gone and nothing was started.
    ASSERT_TRUE(pumpUntil([&] { return !upgrade().Get1.Running(); }));
    EXPECT_FALSE(h.fileExists(std::string(ProgramFolder) + "vlqxt.exe"));
    EXPECT_FALSE(h.ui.terminated());
    EXPECT_TRUE(h.machine.shell().executed().empty());
}

TEST(UpgradeProgress, RoughlyTheWholePercentageReceived) {
    // Worked expectations: with 10000 bytes in total, 100 up to 200 received all give 1 and 201
    // gives 2; 5000 gives 49 and all 10000 give 99. 10050 of 10050 gives 100, 25 of 50 gives 50,
    // and a total of 0 gives 0.
    struct Case {
        std::uint64_t total;
        std::uint64_t received;
        int position;
    } cases[] = {
        {10000, 0, 0},       {10000, 100, 1}, {10000, 101, 1},   {10000, 199, 1},
        {10000, 200, 1},     {10000, 201, 2}, {10000, 5000, 49}, {10000, 10000, 99},
        {10050, 10050, 100}, {20000, 50, 0},  {50, 25, 50},      {0, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeProgressPosition(c.total, c.received), c.position)
            << c.total << " " << c.received;
}
