/*
 * Drives UpdateCheck end to end on a fake machine. The fixture installs a database ("Upd 12") in
 * files.dat, a headless UI that answers message boxes as scripted, and a RecordingView that logs
 * each call the check makes on the window. Tests serve an update list at /updr2/list.htm,
 * increments at /updr2/upd/N.htm or a whole database at /updr2/files2.htm, each normally with a
 * ".sig" signature, then check the outcome number, the requests in order, the boxes shown, the
 * database in memory and on disk, and the signing times recorded in Signed.dat.
 */
#include "app/update_check.h"
#include "engine/database_cipher.h"
#include "engine/message_ids.h"
#include "engine/threat_database.h"
#include "platform/fake/fake_machine.h"
#include "shared/app_context.h"
#include "shared/message_table.h"
#include "ui/headless/headless_ui.h"

#include "../engine/database_text.h"

#include "signed_update.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using vq::test::databaseText;
using vq::test::header33;

namespace {

// Ends in a backslash so file names can be appended to it directly.
constexpr const char* InstallFolder = "C:\\Velqora\\";
// The program's own version text, as the update list's line 3 names it.
using vq::test::ThisVersion;
// The port after the colon is used for the connection; the first test checks 8080.
constexpr const char* Host = "update.test:8080";
using vq::test::Filler;

// Records the texts and states the check sets; status0 keeps panel 0 only.
struct RecordingView : UpdateView {
    std::vector<std::string> status0;
    std::vector<std::string> label2;
    std::vector<std::string> upgrades;
    // Both start true, so a later check that they are true passes whether the check re-enabled
    // them or never disabled them.
    bool buttonsEnabled = true;
    bool mainEnabled = true;
    void setMainWindowEnabled(bool enabled) override { mainEnabled = enabled; }
    void setUpdateButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    void setLabel2(const std::string& text) override { label2.push_back(text); }
    void setStatusPanel(int panel, const std::string& text) override {
        if (panel == 0) status0.push_back(text);
    }
    void startUpgrade(const std::string& topLabel) override { upgrades.push_back(topLabel); }
};

class UpdateCheckTest : public ::testing::Test {
  protected:
    // The arguments rely on declaration order: machine, ui, app, view and check are built in that
    // order, so moving a member above one it takes would pass an unconstructed object.
    UpdateCheckTest()
        : ui(machine.clock()), app(machine, ui, InstallFolder), check(app, view, Host) {
        InitMessageTable(app.messages);
        machine.files().addDirectory("C:\\Velqora");
        installed = databaseText(header33("1.1.2026, Upd 12"), {"[A]:a.exe", Filler});
        app.database.assign(installed);
        // The disk holds the cipher text of the same database, so onDisk() equal to
        // CipherText(installed) means files.dat is unchanged.
        machine.files().addFile(std::string(InstallFolder) + "files.dat", CipherText(installed));
        ui.script().setAutoAnswerOk(true);
    }

    // Each file with its signature by the test key, as a publisher serves it.
    void serve(const std::string& path, std::string body, int status = 200) {
        // Only a 200 reply gets a signature; error pages are served without a .sig.
        if (status == 200) {
            FakeResponse sig;
            // The signed name is the path without its leading slash, e.g. "updr2/list.htm".
            sig.body = TestSignature(body, path.substr(1));
            machine.internet().respond("update.test", path + ".sig", sig);
        }
        FakeResponse r;
        r.status = status;
        r.body = std::move(body);
        machine.internet().respond("update.test", path, r);
    }
    void serveList(const std::string& line2, const std::string& line3, const std::string& line6,
                   const std::string& line5 = "0") {
        serve("/updr2/list.htm", "Velqora Pro\r\n" + line2 + "\r\n" + line3 + "\r\n\r\n" + line5 +
                                     "\r\n" + line6 + "\r\n");
    }
    // `body` at `path` beside the signature text `sig` ("" serves none).
    void serveWithSignature(const std::string& path, const std::string& body,
                            const std::string& sig) {
        FakeResponse r;
        r.body = body;
        machine.internet().respond("update.test", path, r);
        // An empty sig registers no .sig reply at all.
        if (sig.empty()) return;
        FakeResponse s;
        s.body = sig;
        machine.internet().respond("update.test", path + ".sig", s);
    }
    std::string signedTimes() {
        return machine.files().readAll(std::string(InstallFolder) + "Signed.dat").valueOr("<none>");
    }
    std::string part(int n) {
        // Part n carries the header "Upd n" and a single marker entry "[Pn]".
        return databaseText(header33("2.1.2026, Upd " + std::to_string(n)),
                            {"[P" + std::to_string(n) + "]:p.exe", Filler});
    }
    // The requested objects, in send order.
    std::vector<std::string> objects() {
        std::vector<std::string> list;
        for (const RecordedRequest& r : machine.internet().requests())
            list.push_back(r.object);
        return list;
    }
    std::string onDisk() {
        return machine.files().readAll(std::string(InstallFolder) + "files.dat").valueOr("<none>");
    }
    bool exists(const char* name) {
        return machine.files().fileExists(std::string(InstallFolder) + name);
    }

    FakeMachine machine{FakeMachine::Layout::Empty};
    HeadlessUi ui;
    AppContext app;
    RecordingView view;
    UpdateCheck check;
    std::string installed;
};

} // namespace

TEST_F(UpdateCheckTest, CurrentProgramAndDatabaseIsOutcomeOne) {
    // The list offers the installed database and this program's own version, so nothing is
    // downloaded beyond the list and its signature.
    serveList(header33("1.1.2026, Upd 12"), ThisVersion, "10", "1");
    check.RunUpdateCheck();
    EXPECT_EQ(check.UpdateCheckOutcome, 1);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_TRUE(app.LogUploadWanted);
    // The downloaded list and its signature are not left in the install folder.
    EXPECT_FALSE(exists("list.htm"));
    EXPECT_FALSE(exists("list.htm.sig"));
    // Each file is followed by its signature.
    EXPECT_EQ(objects(), (std::vector<std::string>{"/updr2/list.htm", "/updr2/list.htm.sig"}));
    EXPECT_EQ(machine.internet().requests()[0].port, 8080);
}

TEST_F(UpdateCheckTest, NoValidAnswerIsOutcomeThree) {
    struct Case {
        const char* name;
        std::string body;
        int status;
    } cases[] = {
        {"missing", "<html>404</html>", 404},
        {"empty", "", 200},
        {"marker in other case", "velqora pro\r\nx\r\ny\r\n", 200},
    };
    for (const Case& c : cases) {
        machine.internet().clearResponses();
        serve("/updr2/list.htm", c.body, c.status);
        // Reset so each case shows its own outcome.
        check.UpdateCheckOutcome = 0;
        check.RunUpdateCheck();
        EXPECT_EQ(check.UpdateCheckOutcome, 3) << c.name;
        EXPECT_TRUE(ui.boxes().empty()) << c.name;
    }
    check.UpdateCheckOutcome = 0;
    machine.internet().clearResponses(); // the host no longer resolves
    check.RunUpdateCheck();
    EXPECT_EQ(check.UpdateCheckOutcome, 3);
}

TEST_F(UpdateCheckTest, NewProgramOfferedDeclinedBlocksTheDatabaseAcceptedUpgrades) {
    // A new program version is offered along with a newer database.
    serveList(header33("2.1.2026, Upd 15"), "Velqora Pro v8", "10");
    ui.script().answerBox(MsgResult::No, "Velqora Pro v8");
    check.RunUpdateCheck();
    EXPECT_EQ(check.UpdateCheckOutcome, 2);
    // The first box offers the program; declining it gives a second box, and the database parts
    // are never fetched.
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].options.text,
              app.messages[Msg::ProgramOutOfDate] + "\r" + app.messages[Msg::YourVersionIs] +
                  ThisVersion + "\r" + app.messages[Msg::NewVersionIs] + "Velqora Pro v8");
    EXPECT_EQ(ui.boxes()[1].options.text, app.messages[Msg::UpgradeProgramFirst]);
    EXPECT_EQ(objects(), (std::vector<std::string>{"/updr2/list.htm", "/updr2/list.htm.sig"}));
    EXPECT_TRUE(view.mainEnabled);

    ui.script().clearRecords();
    serveList(header33("2.1.2026, Upd 15"), "Velqora Pro v8", "10");
    // Accepting starts the upgrade with the new version as its label, instead of fetching the
    // database.
    ui.script().answerBox(MsgResult::Yes, "Velqora Pro v8");
    check.RunUpdateCheck();
    EXPECT_EQ(view.upgrades,
              std::vector<std::string>{app.messages[Msg::NewVersionIs] + "Velqora Pro v8"});
    EXPECT_FALSE(exists("list.htm"));
}

TEST_F(UpdateCheckTest, PartsThirteenToFifteenInOrderAndTheDatabaseWrittenOnceAtTheEnd) {
    // Installed is Upd 12, offered is Upd 15 and the base is 10, not above 12, so increments 13,
    // 14 and 15 are fetched.
    serveList(header33("2.1.2026, Upd 15"), ThisVersion, "10");
    for (int n = 13; n <= 15; ++n) {
        std::string path = "/updr2/upd/";
        path.append(std::to_string(n)).append(".htm");
        serve(path, CipherText(part(n)));
    }
    std::vector<bool> unchangedAtRequest;
    // Runs at each send and records whether files.dat still holds the old cipher text; eight trues
    // mean nothing is written until every file is in.
    machine.internet().setSendHook([&](const RecordedRequest&) {
        unchangedAtRequest.push_back(onDisk() == CipherText(installed));
    });
    ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
    check.RunUpdateCheck();

    EXPECT_EQ(check.UpdateCheckOutcome, 2);
    EXPECT_EQ(objects(), (std::vector<std::string>{"/updr2/list.htm", "/updr2/list.htm.sig",
                                                   "/updr2/upd/13.htm", "/updr2/upd/13.htm.sig",
                                                   "/updr2/upd/14.htm", "/updr2/upd/14.htm.sig",
                                                   "/updr2/upd/15.htm", "/updr2/upd/15.htm.sig"}));
    EXPECT_EQ(unchangedAtRequest, std::vector<bool>(8, true));
    std::vector<std::string> finished;
    for (const std::string& s : view.status0)
        if (s.rfind(app.messages[Msg::FinishedCount], 0) == 0) finished.push_back(s);
    // Four finished messages appear, the first three giving part and total.
    ASSERT_EQ(finished.size(), 4u);
    EXPECT_EQ(finished[0], app.messages[Msg::FinishedCount] + "13/15");
    EXPECT_EQ(finished[1], app.messages[Msg::FinishedCount] + "14/15");
    EXPECT_EQ(finished[2], app.messages[Msg::FinishedCount] + "15/15");
    EXPECT_EQ(DatabaseVersionLine(app.database), header33("2.1.2026, Upd 15"));
    ThreatDatabase saved;
    ASSERT_TRUE(
        LoadThreatDatabase(saved, machine.files(), std::string(InstallFolder) + "files.dat"));
    EXPECT_EQ(saved.text(), app.database.text());
    EXPECT_NE(saved.text().find("[P13]:p.exe"), std::string::npos);
    EXPECT_NE(saved.text().find("[P15]:p.exe"), std::string::npos);
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_TRUE(view.mainEnabled);
}

TEST_F(UpdateCheckTest, WholeDatabaseWhenIncrementsCannotApplyOrAPartFails) {
    const std::string whole = databaseText(header33("2.1.2026, Upd 15"), {"[W]:whole.exe", Filler});
    struct Case {
        const char* name;
        std::string base;
        bool part14Fails;
    } cases[] = {
        {"base above the installed number", "13", false},
        {"base not a number", "ten", false},
        {"no base", "", false},
        {"part 14 missing", "10", true},
    };
    for (const Case& c : cases) {
        machine.internet().clearResponses();
        // Each case starts from the installed database in memory and on disk.
        app.database.assign(installed);
        machine.files().addFile(std::string(InstallFolder) + "files.dat", CipherText(installed));
        serveList(header33("2.1.2026, Upd 15"), ThisVersion, c.base);
        serve("/updr2/upd/13.htm", CipherText(part(13)));
        if (!c.part14Fails) serve("/updr2/upd/14.htm", CipherText(part(14)));
        serve("/updr2/upd/15.htm", CipherText(part(15)));
        serve("/updr2/files2.htm", CipherText(whole));
        // Requests of earlier cases are skipped by counting from here.
        const std::size_t before = machine.internet().requests().size();
        ui.script().clearRecords();
        ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
        check.RunUpdateCheck();

        std::vector<std::string> asked;
        const auto requests = machine.internet().requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            asked.push_back(requests[i].object);
        ASSERT_FALSE(asked.empty()) << c.name;
        EXPECT_EQ(asked.back(), "/updr2/files2.htm.sig") << c.name;
        if (c.part14Fails) {
            // No part after the failed one, whose signature is not asked for.
            EXPECT_EQ(asked, (std::vector<std::string>{"/updr2/list.htm", "/updr2/list.htm.sig",
                                                       "/updr2/upd/13.htm", "/updr2/upd/13.htm.sig",
                                                       "/updr2/upd/14.htm", "/updr2/files2.htm",
                                                       "/updr2/files2.htm.sig"}));
        }
        EXPECT_EQ(app.database.text(), whole) << c.name;
        EXPECT_EQ(onDisk(), CipherText(whole)) << c.name;
        // No file filess.dat is left in the folder.
        EXPECT_FALSE(exists("filess.dat")) << c.name;
        // The last status message counts the bytes of the downloaded cipher text.
        EXPECT_EQ(view.status0.back(), app.messages[Msg::FinishedCount] +
                                           std::to_string(CipherText(whole).size()) +
                                           app.messages[Msg::Bytes])
            << c.name;
    }
}

TEST_F(UpdateCheckTest, AWholeDatabaseThatIsShortOrDoesNotLoadLeavesTheOldOne) {
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"below 100 bytes", CipherText("tiny")},
        {"does not load", std::string(500, '\x7f')},
    };
    for (const Case& c : cases) {
        machine.internet().clearResponses();
        // The empty base sends the check to the whole database.
        serveList(header33("2.1.2026, Upd 15"), ThisVersion, "");
        serve("/updr2/files2.htm", c.body);
        ui.script().clearRecords();
        ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
        check.RunUpdateCheck();
        EXPECT_EQ(app.database.text(), installed) << c.name;
        EXPECT_EQ(onDisk(), CipherText(installed)) << c.name;
        EXPECT_FALSE(exists("filess.dat")) << c.name;
        // After the offer box, a second box reports that the update could not be made, and the old
        // database stays in memory and on disk.
        ASSERT_EQ(ui.boxes().size(), 2u) << c.name;
        EXPECT_EQ(ui.boxes()[1].options.text, app.messages[Msg::CannotUpdateCheckConnection])
            << c.name;
        EXPECT_TRUE(view.buttonsEnabled) << c.name;
    }
}

TEST_F(UpdateCheckTest, AFileWithoutThePublishersSignatureIsRefusedAndNothingChanges) {
    // Accepted before: a list and a database signed one day before the
    // tests' signing time.
    const std::string before = "list 1795996800\r\ndatabase 1795996800\r\n";
    // The ways the spoiled file is served: a changed byte, no .sig, a signature naming another
    // file, a key the program does not know, or a signing time older than the recorded one.
    enum Spoil { FlippedByte, NoSignature, OtherName, OtherKey, Replayed };
    struct Case {
        const char* what;
        const char* path; // the spoiled file
        const char* base; // the list's base number: increments or the whole file
        Spoil spoil;
        const char* reason;
    };
    const Case cases[] = {
        {"a flipped byte in the list", "/updr2/list.htm", "10", FlippedByte,
         "the file differs from what the publisher signed"},
        {"a list without signature", "/updr2/list.htm", "10", NoSignature,
         "the signature is missing"},
        {"an increment served with another file's signature", "/updr2/upd/14.htm", "10", OtherName,
         "the signature belongs to another file"},
        {"a flipped byte in an increment", "/updr2/upd/14.htm", "10", FlippedByte,
         "the file differs from what the publisher signed"},
        {"a whole database signed by another key", "/updr2/files2.htm", "", OtherKey,
         "the signature was made with a key this program does not trust"},
        {"a flipped byte in the whole database", "/updr2/files2.htm", "", FlippedByte,
         "the file differs from what the publisher signed"},
        {"a whole database signed before the one accepted", "/updr2/files2.htm", "", Replayed,
         "the signature is older than one already accepted (a replay)"},
        {"a list signed before the one accepted", "/updr2/list.htm", "", Replayed,
         "the signature is older than one already accepted (a replay)"},
    };
    // Any other seed is a key the program does not know.
    const std::string otherSeed(32, '\x42');
    const std::string whole = databaseText(header33("2.1.2026, Upd 15"), {"[W]:whole.exe", Filler});
    for (const Case& c : cases) {
        machine.internet().clearResponses();
        ui.script().clearRecords();
        app.database.assign(installed);
        machine.files().addFile(std::string(InstallFolder) + "files.dat", CipherText(installed));
        // Both recorded times start at 1795996800.
        machine.files().addFile(std::string(InstallFolder) + "Signed.dat", before);
        const std::string list = "Velqora Pro\r\n" + header33("2.1.2026, Upd 15") + "\r\n" +
                                 ThisVersion + "\r\n\r\n0\r\n" + c.base + "\r\n";
        const std::vector<std::pair<std::string, std::string>> files = {
            {"/updr2/list.htm", list},
            {"/updr2/upd/13.htm", CipherText(part(13))},
            {"/updr2/upd/14.htm", CipherText(part(14))},
            {"/updr2/upd/15.htm", CipherText(part(15))},
            {"/updr2/files2.htm", CipherText(whole)},
        };
        for (const auto& [path, body] : files) {
            const std::string name = path.substr(1);
            // Every file but the spoiled one is served with its proper signature.
            if (path != c.path) {
                serveWithSignature(path, body, TestSignature(body, name));
                continue;
            }
            std::string served = body;
            std::string sig = TestSignature(body, name);
            switch (c.spoil) {
            case FlippedByte:
                // Flips the lowest bit of the middle byte, after the signature was made over the
                // original.
                served[served.size() / 2] ^= 0x01;
                break;
            case NoSignature:
                sig.clear();
                break;
            case OtherName:
                sig = TestSignature(body, "updr2/upd/13.htm");
                break;
            case OtherKey:
                sig = SignUpdateFile(body, name, TestSigningTime, otherSeed).value_or("");
                break;
            case Replayed:
                // 1795910400 is 86400 seconds before the recorded 1795996800, so it counts as a
                // replay.
                sig = TestSignature(body, name, 1795910400);
                break;
            }
            serveWithSignature(path, served, sig);
        }
        // A refused list never reaches the database offer, so its box is the only one.
        const bool listRefused = std::string(c.path) == "/updr2/list.htm";
        if (!listRefused) ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
        check.RunUpdateCheck();

        const std::string name = std::string(c.path).substr(1);
        ASSERT_FALSE(ui.boxes().empty()) << c.what;
        const ShownBox& last = ui.boxes().back();
        EXPECT_EQ(last.options.text, "The update was refused: the file " + name +
                                         " is not signed by the publisher: " + c.reason +
                                         ". Nothing was changed.")
            << c.what;
        EXPECT_EQ(last.options.icon, MsgIcon::Error) << c.what;
        // One box says it; nothing after the refused file is fetched.
        EXPECT_EQ(ui.boxes().size(), listRefused ? 1u : 2u) << c.what;
        // The last request is the spoiled file's signature: nothing after it is fetched.
        EXPECT_EQ(objects().back(), std::string(c.path) + ".sig") << c.what;
        EXPECT_EQ(app.database.text(), installed) << c.what;
        EXPECT_EQ(onDisk(), CipherText(installed)) << c.what;
        for (const char* left :
             {"list.htm", "Upd.dat", "filess.dat", "list.htm.sig", "Upd.dat.sig", "filess.dat.sig"})
            EXPECT_FALSE(exists(left)) << c.what << ": " << left;
        // When a later file is refused, the list was already accepted, so its time moves on to
        // 1796083200 while the database time stays.
        EXPECT_EQ(signedTimes(),
                  listRefused ? before : "list 1796083200\r\ndatabase 1795996800\r\n")
            << c.what;
        if (listRefused) {
            EXPECT_EQ(check.UpdateCheckOutcome, Refused) << c.what;
        }
        EXPECT_TRUE(view.buttonsEnabled) << c.what;
        EXPECT_TRUE(view.mainEnabled) << c.what;
    }
}

TEST_F(UpdateCheckTest, AnAcceptedDatabaseMovesTheRecordOnAndAReplayOfItIsRefused) {
    const std::string newer = databaseText(header33("3.1.2026, Upd 16"), {"[N]:n.exe", Filler});
    const std::string older = databaseText(header33("2.1.2026, Upd 15"), {"[O]:o.exe", Filler});
    auto list = [](const std::string& line) {
        return "Velqora Pro\r\n" + line + "\r\n" + ThisVersion + "\r\n\r\n0\r\n\r\n";
    };
    const std::string olderList = list(header33("2.1.2026, Upd 15"));
    const std::string newerList = list(header33("3.1.2026, Upd 16"));
    // The older set, signed on 1 December 2026, and the newer one a day later.
    constexpr std::int64_t Day1 = 1796083200;
    // Day2 is 86400 seconds after Day1.
    constexpr std::int64_t Day2 = 1796169600;
    auto serveSet = [&](const std::string& listBody, std::int64_t listTime,
                        const std::string& database, std::int64_t databaseTime) {
        machine.internet().clearResponses();
        serveWithSignature("/updr2/list.htm", listBody,
                           TestSignature(listBody, "updr2/list.htm", listTime));
        serveWithSignature("/updr2/files2.htm", CipherText(database),
                           TestSignature(CipherText(database), "updr2/files2.htm", databaseTime));
    };

    // Accepting the newer set records Day2 for both the list and the database.
    serveSet(newerList, Day2, newer, Day2);
    ui.script().answerBox(MsgResult::Yes, "3.1.2026, Upd 16");
    check.RunUpdateCheck();
    EXPECT_EQ(app.database.text(), newer);
    EXPECT_EQ(signedTimes(), "list 1796169600\r\ndatabase 1796169600\r\n");

    // The older set replayed whole: its list is refused.
    serveSet(olderList, Day1, older, Day1);
    // The list signed at Day1 is older than the recorded Day2 and is refused before any offer.
    ui.script().clearRecords();
    check.RunUpdateCheck();
    EXPECT_EQ(check.UpdateCheckOutcome, Refused);
    EXPECT_EQ(app.database.text(), newer);

    // A fresh list that offers the old database: the database is refused.
    serveSet(olderList, Day2, older, Day1);
    // The list signed at Day2 is not older than the record and is accepted, but the database
    // signed at Day1 is refused, and the box names that file.
    ui.script().clearRecords();
    ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
    check.RunUpdateCheck();
    ASSERT_FALSE(ui.boxes().empty());
    EXPECT_NE(ui.boxes().back().options.text.find("updr2/files2.htm"), std::string::npos);
    EXPECT_EQ(app.database.text(), newer);
    EXPECT_EQ(onDisk(), CipherText(newer));
    // The refused database leaves the record at Day2 for both.
    EXPECT_EQ(signedTimes(), "list 1796169600\r\ndatabase 1796169600\r\n");
}

// LoadAcceptedTimes reads 0 for a time it cannot read, and SaveAcceptedTimes writes both times as
// a two-line record.
TEST(AcceptedTimes, ReadAndWrittenWithFaults) {
    FakeMachine machine{FakeMachine::Layout::Empty};
    const std::string path = "C:\\Velqora\\Signed.dat";
    machine.files().addDirectory("C:\\Velqora");
    // Nothing yet, or something unreadable as a record: nothing accepted.
    EXPECT_EQ(LoadAcceptedTimes(machine.files(), path).list, 0);
    // "x" is not a number and -5 is negative; both read as 0.
    machine.files().addFile(path, "list x\r\ndatabase -5\r\n");
    EXPECT_EQ(LoadAcceptedTimes(machine.files(), path).list, 0);
    EXPECT_EQ(LoadAcceptedTimes(machine.files(), path).database, 0);

    ASSERT_TRUE(SaveAcceptedTimes(machine.files(), path, {10, 20}));
    // The record is "list N" and "database M", each ending in CRLF.
    EXPECT_EQ(machine.files().contents(path), "list 10\r\ndatabase 20\r\n");
    // A write that fails part-way leaves the old record whole.
    machine.files().failOn(FileOp::Write, "*", {.afterBytes = 4});
    // The save reports failure, and the old record is still on disk and still reads as 10 and 20.
    EXPECT_FALSE(SaveAcceptedTimes(machine.files(), path, {30, 40}));
    EXPECT_EQ(machine.files().contents(path), "list 10\r\ndatabase 20\r\n");
    const AcceptedTimes read = LoadAcceptedTimes(machine.files(), path);
    EXPECT_EQ(read.list, 10);
    EXPECT_EQ(read.database, 20);
}
