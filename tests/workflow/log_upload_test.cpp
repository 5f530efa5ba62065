// The log upload after a clean scan when the update list asked for it: the
// snapshot with the summary lines saved as SendLog.txt and posted as a
// multipart form to the update server; a failing server keeps the wish; the
// report buttons open the vendor's pages.

#include "workflow/app_harness.h"

#include "app/log_upload.h"
#include "app/main_form.h"
#include "app/update_host.h"
#include "engine/database_cipher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

// The upload writes its log to this path; the tests read it back to compare it with what was
// posted, and check that it is absent when nothing is sent.
constexpr const char* SendLog = "C:\\Program Files\\Velqora Pro\\SendLog.txt";
// The scripted answer for the send question is keyed on this text, so it must match the question
// the app shows.
constexpr const char* SendQuestion = "Do you wish to send us your log file for analyze";

// True when name is "uploads/" + user + one to four digits + ".txt".
bool IsUploadName(const std::string& name, const std::string& user) {
    // For example, with user "User" the name "uploads/User42.txt" passes: head "uploads/User"
    // matches, tail ".txt" matches and "42" is left between them.
    const std::string head = "uploads/" + user;
    const std::string tail = ".txt";
    // The length test runs first so that neither compare can start past the end of name;
    // "uploads/User.txt" passes it with nothing spare and is then refused for its empty digits.
    if (name.size() < head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    // The digits are whatever lies between head and tail.
    const std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Empty digits refuse "uploads/User.txt", and more than four refuse "uploads/User12345.txt".
    if (digits.empty() || digits.size() > 4) return false;
    // Only ASCII digits pass, so a sign, a space or a letter fails.
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return true;
}

// Standard Base64 with '=' padding and no line breaks; the test wraps the result itself to build
// the expected form field. An empty input gives an empty string because no branch below runs.
std::string base64(const std::string& bytes) {
    static const char* alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Each full group of three bytes becomes four characters, six bits apiece from the top: "Man"
    // gives v = 0x4D616E and the output "TWFu".
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0})
            out += alphabet[(v >> shift) & 63];
    }
    // One leftover byte gives two characters plus "==" ("M" gives "TQ=="), and two leftover bytes
    // give three characters plus "=".
    if (i + 1 == bytes.size()) {
        const unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Each test starts with an app that has started up and run until idle. It has an update server set
// and a one-entry database, so a clean scan finds nothing.
class LogUpload : public ::testing::Test {
  protected:
    void SetUp() override {
        // The upload goes to this server; the first test checks that the request went to host
        // "update.test" on port 8080.
        h.machine.systemInfo().setEnvironmentVariable(UpdateServerVariable, "update.test:8080");
        h.putFile("C:\\Program Files\\Velqora Pro\\files.dat",
                  CipherText("Database of 12.03.2014           \r\n[System32Root]\r\n"
                             "[Trojan.Gone]:gone.exe\r\n_end\r\n"));
        // startUp returns no value on success, and the ASSERT ends SetUp at once if start-up
        // fails.
        ASSERT_EQ(h.startUp(), std::nullopt);
        h.run();
    }
    TForm1& main() { return *h.windows().Form1; }
    // Tests that skip this call have no answer for the host, and the failing-server test depends
    // on that. A non-200 status still produces a response.
    void serveUpload(int status = 200) {
        FakeResponse r;
        r.status = status;
        r.body = "<html><body>Upload received</body></html>";
        h.machine.internet().respond("update.test", "/uploads.php", r);
    }
    // The answers are queued before the click because the boxes appear during it. The send
    // question is answered only while the wish is set, since the app asks it only then.
    void cleanScan(MsgResult sendAnswer) {
        h.ui.script().answerBox(MsgResult::Yes, "Would you like to scan");
        h.ui.script().answerBox(MsgResult::Ok, "clean from this kind");
        if (h.app().LogUploadWanted) h.ui.script().answerBox(sendAnswer, SendQuestion);
        // The box after the upload, whichever it is.
        h.ui.script().setAutoAnswerOk(true);
        main().Button4.click();
    }
    // Only posts to the upload script count, so other traffic on the fake internet, such as an
    // update check, is ignored.
    std::vector<RecordedRequest> uploads() {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& r : h.machine.internet().requests())
            if (r.object == "/uploads.php") found.push_back(r);
        return found;
    }
    // The value of the multipart field `name` in `body`.
    static std::string field(const std::string& body, const std::string& name) {
        // The value ends at the next CR LF, so a Base64 value wrapped with bare CRs comes back
        // whole. Without a closing CR LF, find returns npos and substr takes the rest of the body.
        const std::string head = "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
        const std::size_t start = body.find(head);
        if (start == std::string::npos) return "<missing>";
        const std::size_t from = start + head.size();
        return body.substr(from, body.find("\r\n", from) - from);
    }

    AppHarness h;
};

} // namespace

TEST_F(LogUpload, ACleanScanSendsTheSnapshotWhenTheListAskedForIt) {
    // The flag is set directly, standing for an update list that asked for the log.
    h.app().LogUploadWanted = true;
    serveUpload();
    cleanScan(MsgResult::Yes);

    const std::vector<RecordedRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].verb, "POST");
    EXPECT_EQ(sent[0].host, "update.test");
    EXPECT_EQ(sent[0].port, 8080);
    EXPECT_NE(sent[0].headers.find("multipart/form-data; boundary=-----------------------------"
                                   "7cf87224d2020a"),
              std::string::npos)
        << sent[0].headers;
    EXPECT_TRUE(IsUploadName(field(sent[0].body, "filename"), "User"))
        << field(sent[0].body, "filename");

    // The saved log: the scan's snapshot, one line each with CR LF, in
    // case-blind order without repeats; the running programs among them.
    const std::string log = h.machine.files().readAll(SendLog).valueOr("");
    // This also keeps the substr on the next line inside the string.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
    std::vector<std::string> lines;
    // Each step resumes two characters past the CR LF it found. Because the log ends in CR LF, the
    // last step lands exactly on size() and the loop stops, while the ASSERT catches a final line
    // with no terminator.
    for (std::size_t start = 0, end; start < log.size(); start = end + 2) {
        end = log.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(log.substr(start, end - start));
        EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos);
    }
    const auto lower = [](std::string text) {
        for (char& c : text)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return text;
    };
    // Strict ordering after lowering proves both the case-blind sort and that no two lines differ
    // only in case or are repeated.
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_LT(lower(lines[i - 1]), lower(lines[i])) << lines[i];
    // The fake machine's files: "MZ" 90 00 and the description (md5sum).
    for (const char* line :
         {"Proc C:\\Program Files\\Velqora "
          "Pro\\velqora.exe[3f7833bcb49c6f67a77960f8a50da165][15]",
          "Proc C:\\WINDOWS\\explorer.exe[4f70156b7e1dd52c80a5a242e40031c2][20]"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
    // Base64 with a bare CR after every 64 characters.
    const std::string encoded = base64(log);
    // Every full 64-character chunk is followed by a CR and a shorter tail gets none; for 130
    // characters, CRs follow positions 63 and 127 and the last two characters end the value.
    std::string wrapped;
    for (std::size_t i = 0; i < encoded.size(); i += 64) {
        wrapped += encoded.substr(i, 64);
        if (i + 64 <= encoded.size()) wrapped += "\r";
    }
    // A length that is a whole multiple of 64 would put a CR at the very end of the value, right
    // before the field's own CR LF, and this test does not cover that case.
    ASSERT_NE(encoded.size() % 64, 0u);
    EXPECT_EQ(field(sent[0].body, "file"), wrapped);

    // A successful send clears the wish.
    EXPECT_FALSE(h.app().LogUploadWanted);
    EXPECT_EQ(h.ui.boxes().back().options.text, "Log file successfully sent, Thank you!");
    EXPECT_EQ(h.ui.boxes().back().options.caption, "Information");

    // Asked no more once sent.
    cleanScan(MsgResult::Yes);
    EXPECT_EQ(uploads().size(), 1u);
}

// The log holds the snapshot as it stands with the summary lines in their
// sorted place, and goes as Base64 with a bare CR after every 64 characters.
TEST_F(LogUpload, TheLogIsTheSnapshotWithTheSummaryLines) {
    serveUpload();
    // The snapshot is set by hand, so the expected file and encoding can be written out in full.
    ScanState& scan = h.app().scan;
    scan.SystemSnapshot = {"Proc C:\\WINDOWS\\explorer.exe[0a1b][20]",
                           "Startup C:\\Tools\\tool.exe[unreadable][0]"};
    // add returns true for a new line. The "!" line leads the expected file because "!" sorts
    // before any letter.
    ASSERT_TRUE(scan.InfectedSummary.add("!Infected evil.exe=Trojan.Evil[abc][12]"));
    h.app().LogUploadWanted = true;
    // The success box is answered before the call because SendLogFile shows it before returning.
    h.ui.script().answerBox(MsgResult::Ok, "successfully sent");
    // The upload is called directly, so no send question is asked.
    main().SendLogFile();

    EXPECT_EQ(h.machine.files().readAll(SendLog).valueOr(""),
              "!Infected evil.exe=Trojan.Evil[abc][12]\r\n"
              "Proc C:\\WINDOWS\\explorer.exe[0a1b][20]\r\n"
              "Startup C:\\Tools\\tool.exe[unreadable][0]\r\n");
    const std::vector<RecordedRequest> sent = uploads();
    ASSERT_EQ(sent.size(), 1u);
    // Encoded by the base64 tool of the system.
    EXPECT_EQ(field(sent[0].body, "file"),
              "IUluZmVjdGVkIGV2aWwuZXhlPVRyb2phbi5FdmlsW2FiY11bMTJdDQpQcm9jIEM6\r"
              "XFdJTkRPV1NcZXhwbG9yZXIuZXhlWzBhMWJdWzIwXQ0KU3RhcnR1cCBDOlxUb29s\r"
              "c1x0b29sLmV4ZVt1bnJlYWRhYmxlXVswXQ0K");
    EXPECT_FALSE(h.app().LogUploadWanted);
}

TEST_F(LogUpload, AFailingServerKeepsTheWishAndSaysSo) {
    // No serveUpload here, so the post finds no answer and the upload fails.
    h.app().LogUploadWanted = true;
    // The host does not resolve.
    cleanScan(MsgResult::Yes);
    EXPECT_TRUE(h.app().LogUploadWanted);
    EXPECT_EQ(h.ui.boxes().back().options.text, "Cannot send log file!");
    EXPECT_EQ(h.ui.boxes().back().options.caption, "Error");
    EXPECT_EQ(h.ui.boxes().back().options.icon, MsgIcon::Error);
    // The scan's own end message follows in the status bar; alone the
    // upload leaves its own.
    main().SendLogFile();
    EXPECT_EQ(main().sb1.panelText(0), "Log error...");
    EXPECT_TRUE(h.app().LogUploadWanted);

    // An error page still counts as sent.
    serveUpload(500);
    // Status 500 clears the wish just as 200 does; only the lack of any response keeps it.
    main().SendLogFile();
    EXPECT_FALSE(h.app().LogUploadWanted);
    EXPECT_EQ(main().sb1.panelText(0), "Log sent...");
}

TEST_F(LogUpload, WithoutTheWishOrWithNoNothingIsWrittenOrSent) {
    // The server answers, so any silence below comes from the app, not from a failed request.
    serveUpload();
    // Without the wish, the clean scan does not ask the send question.
    cleanScan(MsgResult::Yes);
    // Called directly without the wish, it writes and sends nothing.
    main().SendLogFile();
    h.app().LogUploadWanted = true;
    // Answering No leaves the wish set for a later scan.
    cleanScan(MsgResult::No);
    EXPECT_TRUE(uploads().empty());
    EXPECT_FALSE(h.fileExists(SendLog));
    EXPECT_TRUE(h.app().LogUploadWanted);
}

TEST_F(LogUpload, TwoUploadsCarryTheSummaryLinesOnceEach) {
    serveUpload();
    h.app().LogUploadWanted = true;
    // The scan fills the snapshot; the size is read only after it so that the scan's own lines are
    // not counted as growth.
    cleanScan(MsgResult::No);
    ScanState& scan = h.app().scan;
    const std::size_t snapshotLines = scan.SystemSnapshot.size();
    ASSERT_TRUE(scan.InfectedSummary.add("!Infected evil.exe=Trojan.Evil[abc][12]"));
    for (int round = 0; round < 2; ++round) {
        h.app().LogUploadWanted = true;
        h.ui.script().answerBox(MsgResult::Ok, "successfully sent");
        main().SendLogFile();
        const std::string log = h.machine.files().readAll(SendLog).valueOr("");
        std::size_t count = 0;
        // Each search resumes one character past the last hit, so every occurrence is counted
        // exactly once.
        for (std::size_t at = log.find("!Infected evil.exe"); at != std::string::npos;
             at = log.find("!Infected evil.exe", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << "round " << round;
    }
    // Across two uploads the snapshot grew by one line: the summary line is merged into it once,
    // not added again on the second send.
    EXPECT_EQ(scan.SystemSnapshot.size(), snapshotLines + 1);
    // In its sorted place: "!" sorts before every kind word.
    EXPECT_EQ(scan.SystemSnapshot.front(), "!Infected evil.exe=Trojan.Evil[abc][12]");
    EXPECT_EQ(uploads().size(), 2u);
}

TEST_F(LogUpload, TheReportButtonsOpenTheVendorsPages) {
    main().xpButton1.click();
    main().xpButton2.click();
    const std::vector<ExecuteCall> opened = h.machine.shell().executed();
    // The buttons go through the shell, not the app's own HTTP requests, as the empty request list
    // below confirms.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].verb, "open");
    EXPECT_EQ(opened[0].file, "http://www.orvandel-solutions.example/reportbug.php");
    EXPECT_EQ(opened[1].file, "http://www.orvandel-solutions.example/reportvirus.php");
    EXPECT_TRUE(opened[1].show);
    EXPECT_TRUE(h.machine.internet().requests().empty());
}

TEST(UploadName, TheUserAndANumberFromTheClock) {
    FakeMachine machine{FakeMachine::Layout::Empty};
    machine.systemInfo().setUserName("Alice");
    machine.clock().setTickCount(5000);
    // The name depends only on the user and the tick count, so a second call on the same clock
    // gives the same result.
    const std::string first = UploadName(machine.systemInfo(), machine.clock());
    EXPECT_TRUE(IsUploadName(first, "Alice")) << first;
    // The same clock gives the same number; the user name may be empty.
    EXPECT_EQ(UploadName(machine.systemInfo(), machine.clock()), first);
    machine.systemInfo().setUserName("");
    // An empty user leaves "uploads/" followed directly by the digits.
    EXPECT_TRUE(IsUploadName(UploadName(machine.systemInfo(), machine.clock()), ""));
}
