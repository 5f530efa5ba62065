// Command texts from the registry and INI files turned into existing files.

#include "engine/command_path.h"
#include "engine/presence_test.h"

#include "base/ansi_text.h"
#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace vq;

namespace {

constexpr const char* Sys = "C:\\WINDOWS\\system32";
constexpr const char* Win = "C:\\WINDOWS";

// Files named by a set (any case), counting the questions.
class SetPresence : public PresenceTest {
  public:
    explicit SetPresence(std::set<std::string> files) {
        for (const std::string& f : files)
            files_.insert(ansiLowerCase(f));
    }
    bool present(const std::string& path) override {
        ++asked;
        return files_.count(ansiLowerCase(path)) != 0;
    }
    int asked = 0;

  private:
    std::set<std::string> files_;
};

} // namespace

TEST(ResolveCommandPath, MacrosQuotesArgumentsAndFoldersOnTheFakeMachine) {
    FakeMachine machine;
    FakeFiles& files = machine.files();
    files.addFile("C:\\WINDOWS\\system32\\evil.exe", "MZ evil program");
    files.addFile("C:\\Program Files\\App\\app.exe", "MZ app program");
    files.addFile("C:\\Tools\\agent.exe", "MZ agent program");
    DirectPresence presence(files);
    struct Case {
        const char* text;
        const char* path;
    };
    const Case cases[] = {
        // The system folder, whatever the macro's letter case.
        {"%SystemRoot%\\evil.exe", "c:\\windows\\system32\\evil.exe"},
        {"%SYSTEMROOT%\\evil.exe", "c:\\windows\\system32\\evil.exe"},
        {"%systemroot%\\EVIL.EXE", "c:\\windows\\system32\\evil.exe"},
        {"%SystemDir%\\evil.exe /install", "c:\\windows\\system32\\evil.exe"},
        // The Windows folder; the last macro keeps the folder's own case.
        {"%windir%\\notepad.exe", "c:\\windows\\notepad.exe"},
        {"%WinDir%\\notepad.exe %1", "c:\\windows\\notepad.exe"},
        {"%winroot%\\notepad.exe", "C:\\WINDOWS\\notepad.exe"},
        // A quoted program with arguments gives the quoted path.
        {"\"C:\\Program Files\\App\\app.exe\" -min /tray", "c:\\program files\\app\\app.exe"},
        // A program path, a blank and a switch.
        {"C:\\Tools\\agent.exe /s", "c:\\tools\\agent.exe"},
        // Percent signs that are no macro, before a long argument.
        {"C:\\Tools\\agent.exe \"%1\" %* /mode:quiet-and-hidden-window", "c:\\tools\\agent.exe"},
        {"C:\\Tools\\agent.exe", "c:\\tools\\agent.exe"},
        // Windows finds "agent.exe " and "agent.exe."; the path keeps the file's name.
        {"C:\\Tools\\agent.exe. ", "c:\\tools\\agent.exe"},
        {"%windir%\\notepad.exe  ", "c:\\windows\\notepad.exe"},
        // A snapshot line: the kind word before the drive and the brackets after.
        {"Proc C:\\Tools\\agent.exe[0123456789abcdef0123456789abcdef][16]", "c:\\tools\\agent.exe"},
        // Bare names found in the system folder, then the Windows folder.
        {"evil.exe", "C:\\WINDOWS\\system32\\evil.exe"},
        {"notepad.exe", "C:\\WINDOWS\\notepad.exe"},
        {"NOTEPAD.EXE", "C:\\WINDOWS\\notepad.exe"},
        // No ":\" and no such file anywhere.
        {"missing.exe", ""},
        {"notepad.exe /p", ""},
        {"rundll32.exe shell32.dll,Control_RunDLL", ""},
        // A path whose file is missing, and texts with nothing to try.
        {"C:\\Tools\\gone.exe /s", ""},
        {"C:\\", ""},
        {":\\Tools\\agent.exe", ""},
        {"", ""},
        // A folder is no file.
        {"C:\\Program Files\\App", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveCommandPath(presence, Sys, Win, c.text), c.path) << c.text;
}

TEST(ResolveCommandPath, LongArgumentsAreDroppedWithoutDeepCalls) {
    SetPresence presence({"C:\\Tools\\agent.exe"});
    const std::string arguments(5000, 'x');
    EXPECT_EQ(ResolveCommandPath(presence, Sys, Win, "C:\\Tools\\agent.exe " + arguments),
              "c:\\tools\\agent.exe");
    // Four questions per dropped character and one pass for the kept text.
    EXPECT_EQ(presence.asked, 4 * 5001 + 3);
    EXPECT_EQ(ResolveCommandPath(presence, Sys, Win, "C:\\Tools\\other.exe " + arguments), "");
}

TEST(ResolveCommandPath, FoldersHoldingMacrosEndTheTrial) {
    // Each pass would put the macro back; the trial gives up instead of
    // growing the text for ever.
    SetPresence presence({});
    EXPECT_EQ(
        ResolveCommandPath(presence, "C:\\%systemroot%\\%systemroot%", Win, "%systemroot%\\x.exe"),
        "");
    // An empty folder joins the parts around a macro into a new one, which
    // the next pass replaces.
    SetPresence joined({"C:\\WINDOWS\\a.exe"});
    EXPECT_EQ(ResolveCommandPath(joined, "", Win, "C:\\WINDOWS\\%sys%systemdir%temroot%a.exe x"),
              "c:\\windows\\a.exe");
}

TEST(CommandPathResolver, RemembersEachTextsAnswer) {
    SetPresence presence({"C:\\Tools\\agent.exe"});
    CommandPathResolver resolver(presence, Sys, Win);
    struct Case {
        const char* text;
        const char* path;
        bool asks;
    };
    const Case cases[] = {
        {"C:\\Tools\\agent.exe /s", "c:\\tools\\agent.exe", true},
        {"C:\\Tools\\agent.exe /s", "c:\\tools\\agent.exe", false},
        {"C:\\Tools\\gone.exe", "", true},
        {"C:\\Tools\\gone.exe", "", false},
        {"c:\\tools\\agent.exe /s", "c:\\tools\\agent.exe", true},
    };
    for (const Case& c : cases) {
        const int before = presence.asked;
        EXPECT_EQ(resolver.resolve(c.text), c.path) << c.text;
        EXPECT_EQ(presence.asked != before, c.asks) << c.text;
    }
}
