// vlqscan --update on the fake machine: the server named by the environment,
// what it prints and returns, and what it leaves on disk. Also the console
// backend it runs on.

#include "app/console_scan.h"
#include "app/console_ui.h"
#include "app/update_check.h"
#include "engine/database_cipher.h"
#include "platform/fake/fake_machine.h"

#include "../engine/database_text.h"

#include "console_run.h"

#include "signed_update.h"

#include "shared_values.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace vq;
using vq::test::ConsoleRun;
using vq::test::databaseText;
using vq::test::header33;
using vq::test::RunConsole;

namespace {

// The installed database lives in the fake machine's program folder.
const std::string Database = std::string(FakeMachine::ProgramFolder) + "\\files.dat";
// The program's own version text, as the update list's line 3 names it.
using vq::test::Filler;
using vq::test::ThisVersion;

// Each test starts with a ciphered database installed on disk and the server variable set to a
// host and port, which --update reads.
class ConsoleUpdateTest : public ::testing::Test {
  protected:
    ConsoleUpdateTest() {
        installed = databaseText(header33("1.1.2026, Upd 12"), {"[A]:a.exe", Filler});
        machine.files().addFile(Database, CipherText(installed));
        // The scanner takes the update server from this variable; the failure cases check that the
        // message names it.
        machine.systemInfo().setEnvironmentVariable("VELQORA_UPDATE_SERVER", "updates.test:8080");
    }
    ConsoleRun run(const std::vector<std::string>& args) { return RunConsole(machine, args); }
    // Each file with its signature by the test key, as a publisher serves it.
    void serve(const std::string& path, std::string body) {
        FakeResponse sig;
        sig.body = TestSignature(body, path.substr(1));
        machine.internet().respond("updates.test", path + ".sig", sig);
        FakeResponse r;
        r.status = 200;
        r.body = std::move(body);
        machine.internet().respond("updates.test", path, r);
    }
    // The update list holds the product line, the offered database header, the offered program
    // version, and then fixed trailing lines.
    void serveList(const std::string& databaseLine, const std::string& program) {
        serve("/updr2/list.htm",
              "Velqora Pro\r\n" + databaseLine + "\r\n" + program + "\r\n\r\n0\r\n10\r\n");
    }
    std::string onDisk() { return machine.files().readAll(Database).valueOr("<none>"); }

    FakeMachine machine;
    std::string installed;
};

} // namespace

// The server offers the installed header, so nothing is downloaded and the file stays the same
// byte for byte.
TEST_F(ConsoleUpdateTest, CurrentDatabaseIsReportedFromTheNamedServer) {
    serveList(header33("1.1.2026, Upd 12"), ThisVersion);
    const ConsoleRun r = run({"--update"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "database up to date: 1.1.2026, Upd 12\n");
    // The list and its signature.
    ASSERT_EQ(machine.internet().requests().size(), 2u);
    // The list is fetched first and its signature second; no database request follows.
    EXPECT_EQ(machine.internet().requests()[1].object, "/updr2/list.htm.sig");
    EXPECT_EQ(machine.internet().requests()[0].host, "updates.test");
    EXPECT_EQ(machine.internet().requests()[0].port, 8080);
    EXPECT_EQ(onDisk(), CipherText(installed));
}

// A newer header makes the scanner fetch files2.htm and store it exactly as it was served.
TEST_F(ConsoleUpdateTest, NewerDatabaseIsFetchedAndStored) {
    const std::string whole = databaseText(header33("2.1.2026, Upd 15"), {"[B]:b.exe", Filler});
    serveList(header33("2.1.2026, Upd 15"), ThisVersion);
    serve("/updr2/files2.htm", CipherText(whole));
    const ConsoleRun r = run({"--update"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "database updated: 2.1.2026, Upd 15\n");
    EXPECT_EQ(onDisk(), CipherText(whole));
    // The question was answered Yes, and shown on the error stream.
    EXPECT_NE(r.err.find("[Yes]"), std::string::npos) << r.err;
}

// Each case fails at a different point: no reply at all, a served database too short to accept, or
// a list that requires a newer program. The installed file survives every case.
TEST_F(ConsoleUpdateTest, FailuresLeaveTheDatabaseAndReturnTwo) {
    struct Case {
        const char* name;
        bool list;           // the server answers with a list
        std::string program; // the program version it offers
        std::string whole;   // the whole database it serves ("" none)
        std::string out;
    } cases[] = {
        {"no answer", false, ThisVersion, "", ""},
        {"short database", true, ThisVersion, "tiny", "database not updated: 1.1.2026, Upd 12\n"},
        {"newer program needed", true, "Velqora Pro v8", "",
         "new program: Velqora Pro v8\ndatabase not updated: 1.1.2026, Upd 12\n"},
    };
    for (const Case& c : cases) {
        // Replies are cleared between cases so one case's replies cannot answer the next.
        machine.internet().clearResponses();
        if (c.list) serveList(header33("2.1.2026, Upd 15"), c.program);
        if (!c.whole.empty()) serve("/updr2/files2.htm", c.whole);
        const ConsoleRun r = run({"--update"});
        EXPECT_EQ(r.code, 2) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(onDisk(), CipherText(installed)) << c.name;
        // When nothing answers, stderr names the host and port that were tried.
        if (!c.list) {
            EXPECT_NE(r.err.find("updates.test:8080"), std::string::npos) << r.err;
        }
    }
}

// --update combined with --db, --log or --restore is refused before any request goes out.
TEST_F(ConsoleUpdateTest, UpdateRunsOnItsOwn) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--update", "--db", "x.dat"},
                                               {"--log", "--update"},
                                               {"--update", "--restore", "1"}}) {
        const ConsoleRun r = run(args);
        EXPECT_EQ(r.code, 2) << args[0] << " " << args[1];
        EXPECT_NE(r.err.find("--update runs on its own"), std::string::npos) << r.err;
        // Requests are never cleared in this test, so this covers every run made so far.
        EXPECT_TRUE(machine.internet().requests().empty());
    }
}

// ConsoleUi runs posted events only inside processMessages, and a post made during a pump waits
// for the next pump. Message boxes print to the error stream.
TEST(ConsoleUiTest, PostedEventsRunWhenPumpedAndBoxesFollowTheRule) {
    std::ostringstream err;
    std::vector<std::string> asked;
    // Here the answer function decides YesNo boxes: text starting with "Yes" gets Yes and anything
    // else gets No.
    ConsoleUi ui(err, [&](const MessageBoxOptions& box) {
        asked.push_back(box.text);
        return box.text.starts_with("Yes") ? MsgResult::Yes : MsgResult::No;
    });
    int ran = 0;
    ui.post([&] {
        ++ran;
        ui.post([&] { ++ran; }); // runs at the next pump, not this one
    });
    EXPECT_EQ(ran, 0);
    ui.processMessages();
    EXPECT_EQ(ran, 1);
    ui.processMessages();
    EXPECT_EQ(ran, 2);

    EXPECT_EQ(ui.messageBox("Yes please\r\nnow", "Q", MsgButtons::YesNo, MsgIcon::Question),
              MsgResult::Yes);
    EXPECT_EQ(ui.messageBox("Other", "Q", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    // Each box prints as "caption: text", with a CRLF or a lone CR collapsed to one space,
    // followed by the answer in brackets.
    EXPECT_EQ(err.str(), "Q: Yes please now [Yes]\nQ: Other [No]\n");

    std::ostringstream plainErr;
    // Without an answer function, a YesNo box answers No, and an Ok box answers Ok and prints no
    // bracket.
    ConsoleUi plain(plainErr);
    EXPECT_EQ(plain.messageBox("Done\rtwo", "Info", MsgButtons::Ok, MsgIcon::Information),
              MsgResult::Ok);
    EXPECT_EQ(plain.messageBox("Sure?", "Q", MsgButtons::YesNo, MsgIcon::Question), MsgResult::No);
    EXPECT_EQ(plainErr.str(), "Info: Done two\nQ: Sure? [No]\n");
}
