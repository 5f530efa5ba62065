#include "app/update_check.h"
#include "engine/database_cipher.h"
#include "engine/message_ids.h"
#include "engine/threat_database.h"
#include "platform/fake/fake_machine.h"
#include "shared/app_context.h"
#include "shared/message_table.h"
#include "ui/headless/headless_ui.h"

#include "../engine/database_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;
using vq::test::databaseText;
using vq::test::header33;

namespace {

constexpr const char* Folder = "C:\\Velqora\\";
constexpr const char* Host = "update.test:8080";
const std::string Filler = "[Win32Root]\\" + std::string(80, 'f') + ".exe";

struct RecordingView : UpdateView {
    std::vector<std::string> status0;
    std::vector<std::string> label2;
    std::vector<std::string> upgrades;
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
    UpdateCheckTest() : ui(machine.clock()), app(machine, ui, Folder), check(app, view, Host) {
        InitMessageTable(app.messages);
        machine.files().addDirectory("C:\\Velqora");
        installed = databaseText(header33("1.1.2026, Upd 12"), {"[A]:a.exe", Filler});
        app.database.assign(installed);
        machine.files().addFile(std::string(Folder) + "files.dat", CipherText(installed));
        ui.script().setAutoAnswerOk(true);
    }

    void serve(const std::string& path, std::string body, int status = 200) {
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
    std::string part(int n) {
        return databaseText(header33("2.1.2026, Upd " + std::to_string(n)),
                            {"[P" + std::to_string(n) + "]:p.exe", Filler});
    }
    std::vector<std::string> objects() {
        std::vector<std::string> list;
        for (const RecordedRequest& r : machine.internet().requests())
            list.push_back(r.object);
        return list;
    }
    std::string onDisk() {
        return machine.files().readAll(std::string(Folder) + "files.dat").valueOr("<none>");
    }
    bool exists(const char* name) { return machine.files().fileExists(std::string(Folder) + name); }

    FakeMachine machine{FakeMachine::Layout::Empty};
    HeadlessUi ui;
    AppContext app;
    RecordingView view;
    UpdateCheck check;
    std::string installed;
};

} // namespace

TEST_F(UpdateCheckTest, CurrentProgramAndDatabaseIsOutcomeOne) {
    serveList(header33("1.1.2026, Upd 12"), ProgramVersionText, "10", "1");
    check.RunUpdateCheck();
    EXPECT_EQ(check.UpdateCheckOutcome, 1);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_TRUE(app.LogUploadWanted);
    EXPECT_FALSE(exists("list.htm"));
    EXPECT_EQ(objects(), std::vector<std::string>{"/updr2/list.htm"});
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
    serveList(header33("2.1.2026, Upd 15"), "Velqora Pro v8", "10");
    ui.script().answerBox(MsgResult::No, "Velqora Pro v8");
    check.RunUpdateCheck();
    EXPECT_EQ(check.UpdateCheckOutcome, 2);
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].options.text,
              app.messages[Msg::ProgramOutOfDate] + "\r" + app.messages[Msg::YourVersionIs] +
                  ProgramVersionText + "\r" + app.messages[Msg::NewVersionIs] + "Velqora Pro v8");
    EXPECT_EQ(ui.boxes()[1].options.text, app.messages[Msg::UpgradeProgramFirst]);
    EXPECT_EQ(objects(), std::vector<std::string>{"/updr2/list.htm"});
    EXPECT_TRUE(view.mainEnabled);

    ui.script().clearRecords();
    serveList(header33("2.1.2026, Upd 15"), "Velqora Pro v8", "10");
    ui.script().answerBox(MsgResult::Yes, "Velqora Pro v8");
    check.RunUpdateCheck();
    EXPECT_EQ(view.upgrades,
              std::vector<std::string>{app.messages[Msg::NewVersionIs] + "Velqora Pro v8"});
    EXPECT_FALSE(exists("list.htm"));
}

TEST_F(UpdateCheckTest, PartsThirteenToFifteenInOrderAndTheDatabaseWrittenOnceAtTheEnd) {
    serveList(header33("2.1.2026, Upd 15"), ProgramVersionText, "10");
    for (int n = 13; n <= 15; ++n) {
        std::string path = "/updr2/upd/";
        path.append(std::to_string(n)).append(".htm");
        serve(path, CipherText(part(n)));
    }
    std::vector<bool> unchangedAtRequest;
    machine.internet().setSendHook([&](const RecordedRequest&) {
        unchangedAtRequest.push_back(onDisk() == CipherText(installed));
    });
    ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
    check.RunUpdateCheck();

    EXPECT_EQ(check.UpdateCheckOutcome, 2);
    EXPECT_EQ(objects(), (std::vector<std::string>{"/updr2/list.htm", "/updr2/upd/13.htm",
                                                   "/updr2/upd/14.htm", "/updr2/upd/15.htm"}));
    EXPECT_EQ(unchangedAtRequest, (std::vector<bool>{true, true, true, true}));
    std::vector<std::string> finished;
    for (const std::string& s : view.status0)
        if (s.rfind(app.messages[Msg::FinishedCount], 0) == 0) finished.push_back(s);
    ASSERT_EQ(finished.size(), 4u);
    EXPECT_EQ(finished[0], app.messages[Msg::FinishedCount] + "13/15");
    EXPECT_EQ(finished[1], app.messages[Msg::FinishedCount] + "14/15");
    EXPECT_EQ(finished[2], app.messages[Msg::FinishedCount] + "15/15");
    EXPECT_EQ(DatabaseVersionLine(app.database), header33("2.1.2026, Upd 15"));
    ThreatDatabase saved;
    ASSERT_TRUE(LoadThreatDatabase(saved, machine.files(), std::string(Folder) + "files.dat"));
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
        app.database.assign(installed);
        machine.files().addFile(std::string(Folder) + "files.dat", CipherText(installed));
        serveList(header33("2.1.2026, Upd 15"), ProgramVersionText, c.base);
        serve("/updr2/upd/13.htm", CipherText(part(13)));
        if (!c.part14Fails) serve("/updr2/upd/14.htm", CipherText(part(14)));
        serve("/updr2/upd/15.htm", CipherText(part(15)));
        serve("/updr2/files2.htm", CipherText(whole));
        const std::size_t before = machine.internet().requests().size();
        ui.script().clearRecords();
        ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
        check.RunUpdateCheck();

        std::vector<std::string> asked;
        const auto requests = machine.internet().requests();
        for (std::size_t i = before; i < requests.size(); ++i)
            asked.push_back(requests[i].object);
        ASSERT_FALSE(asked.empty()) << c.name;
        EXPECT_EQ(asked.back(), "/updr2/files2.htm") << c.name;
        if (c.part14Fails) {
            // No part after the failed one.
            EXPECT_EQ(asked, (std::vector<std::string>{"/updr2/list.htm", "/updr2/upd/13.htm",
                                                       "/updr2/upd/14.htm", "/updr2/files2.htm"}));
        }
        EXPECT_EQ(app.database.text(), whole) << c.name;
        EXPECT_EQ(onDisk(), CipherText(whole)) << c.name;
        EXPECT_FALSE(exists("filess.dat")) << c.name;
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
        serveList(header33("2.1.2026, Upd 15"), ProgramVersionText, "");
        serve("/updr2/files2.htm", c.body);
        ui.script().clearRecords();
        ui.script().answerBox(MsgResult::Yes, "2.1.2026, Upd 15");
        check.RunUpdateCheck();
        EXPECT_EQ(app.database.text(), installed) << c.name;
        EXPECT_EQ(onDisk(), CipherText(installed)) << c.name;
        EXPECT_FALSE(exists("filess.dat")) << c.name;
        ASSERT_EQ(ui.boxes().size(), 2u) << c.name;
        EXPECT_EQ(ui.boxes()[1].options.text, app.messages[Msg::CannotUpdateCheckConnection])
            << c.name;
        EXPECT_TRUE(view.buttonsEnabled) << c.name;
    }
}
