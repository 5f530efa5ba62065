// Random-looking file names and suspicious autostarts.

#include "engine/name_heuristics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

constexpr const char* ProgramFiles = "C:\\Program Files";
constexpr const char* ProfilesRoot = "C:\\Documents and Settings\\";

} // namespace

TEST(LetterIndex, PlacesInTheEngineAlphabet) {
    struct Case {
        char c;
        int index;
    };
    const Case cases[] = {{'a', 1},  {'o', 15}, {'p', 16}, {'r', 17},  {'s', 18},
                          {'q', 19}, {'t', 20}, {'z', 26}, {'A', 0},   {'Q', 0},
                          {'1', 0},  {' ', 0},  {'\0', 0}, {'\xE9', 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LetterIndex(c.c), c.index) << c.c;
}

TEST(HasRepeatedLetters, RunsOfThreeOrTwoDifferentDoubles) {
    struct Case {
        const char* name;
        bool repeated;
    };
    const Case cases[] = {
        {"xaaay", true},  // a run of three
        {"aabb", true},   // two different doubled letters
        {"aaxaa", false}, // one doubled letter, twice
        {"abc", false},   {"", false},      {"a", false},   {"aa", false},   {"aaa", true},
        {"aab", false},   {"abab", false},  {"AaBb", true}, {"xAAAy", true}, {"bookkeeper", true},
        {"hello", false}, {"a11b22", true}, {"112", false}, {"1112", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasRepeatedLetters(c.name), c.repeated) << c.name;
}

TEST(IsRandomName, NamesOutsideProgramFiles) {
    struct Case {
        const char* path;
        bool random;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\8a7f.exe", true},  // starts with a digit, holds letters
        {"C:\\WINDOWS\\ab12.exe", false}, // two digits only
        {"C:\\WINDOWS\\ab123.exe", true},
        {"C:\\WINDOWS\\12345.exe", true}, // all digits
        {"C:\\WINDOWS\\setup.exe", false},
        {"C:\\WINDOWS\\my-app.exe", false}, // "-"
        {"C:\\WINDOWS\\a.b.exe", false},    // a dot remains
        {"C:\\WINDOWS\\abc.dll", false},    // "dll"
        // Repeated letters.
        {"C:\\WINDOWS\\xaaay.exe", true},
        {"C:\\WINDOWS\\aabb.exe", true},
        {"C:\\WINDOWS\\aaxaa.exe", false},
        {"C:\\WINDOWS\\abc.exe", false},
        // The state machine's ends.
        {"C:\\WINDOWS\\.exe", true}, // nothing left counts as all digits
        {"C:\\WINDOWS\\7", true},
        {"C:\\WINDOWS\\x", false},
        {"C:\\WINDOWS\\1a", true},
        {"C:\\WINDOWS\\1a2b.exe", true},
        {"C:\\WINDOWS\\a1b2c3.exe", true},
        {"C:\\WINDOWS\\ab1c2.exe", false},
        {"C:\\WINDOWS\\a123b.exe", true},
        {"C:\\WINDOWS\\AB123.EXE", true},
        {"C:\\WINDOWS\\abcdef", false},
        {"C:\\WINDOWS\\12.34.exe", false},
        {"C:\\WINDOWS\\7.exe", true},
        // Exclusion words in the name, not in the folder.
        {"C:\\WINDOWS\\setup_1234.exe", false},
        {"C:\\WINDOWS\\my app 1234.exe", false},
        {"C:\\WINDOWS\\google1234.exe", false},
        {"C:\\WINDOWS\\FREE1234.EXE", false},
        {"C:\\WINDOWS\\unins000.exe", false},
        {"C:\\WINDOWS\\iun1234.exe", false},
        {"C:\\Google\\ab123.exe", true},
        {"C:\\Tools-1\\ab123.exe", true},
        {"D:ab123.exe", true},
        // Anything under Program Files, whatever its name.
        {"C:\\Program Files\\8a7f.exe", false},
        {"c:\\program files\\App\\12345.exe", false},
        {"C:\\Program Files\\aabb.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRandomName(c.path, ProgramFiles), c.random) << c.path;
}

TEST(IsRandomName, TheProgramFilesFolderWithAndWithoutX86) {
    struct Case {
        const char* programFiles;
        const char* path;
        bool random;
    };
    const Case cases[] = {
        {"C:\\Program Files (x86)", "C:\\Program Files (x86)\\App\\8a7f.exe", false},
        {"C:\\Program Files (x86)", "C:\\Program Files\\App\\8a7f.exe", false},
        {"C:\\Program Files", "C:\\Program Files (x86)\\App\\8a7f.exe", false},
        {"D:\\Apps", "C:\\Program Files\\App\\8a7f.exe", true},
        // A system that cannot tell excludes nothing.
        {"", "C:\\WINDOWS\\8a7f.exe", true},
        {"", "C:\\WINDOWS\\setup.exe", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRandomName(c.path, c.programFiles), c.random)
            << c.programFiles << " | " << c.path;
}

TEST(SuspiciousAutostarts, EachLineAlone) {
    const std::string md5 = "[d41d8cd98f00b204e9800998ecf8427e][0]";
    struct Case {
        std::string line;
        const char* reported;
    };
    const Case cases[] = {
        // Random names among the registry autostarts.
        {"RegRun C:\\WINDOWS\\8a7f.exe" + md5, "c:\\windows\\8a7f.exe;"},
        {"Clsid C:\\WINDOWS\\system32\\ab123.ocx" + md5, "c:\\windows\\system32\\ab123.ocx;"},
        {"RegRun C:\\WINDOWS\\setup.exe" + md5, ""},
        // Other kinds are never looked at.
        {"Proc C:\\WINDOWS\\8a7f.exe" + md5, ""},
        {"Startup C:\\WINDOWS\\8a7f.exe" + md5, ""},
        {"Service C:\\WINDOWS\\8a7f.exe" + md5, ""},
        {"System.ini C:\\WINDOWS\\8a7f.exe" + md5, ""},
        // A "proc " line that also holds "clsid ": both words go.
        {"Proc C:\\clsid \\8a7f.exe" + md5, "c:\\\\8a7f.exe;"},
        // Below the profiles root: reported unless a harmless word is in the path.
        {"RegRun C:\\Documents and Settings\\User\\Application Data\\run\\update.exe" + md5,
         "c:\\documents and settings\\user\\application data\\run\\update.exe;"},
        {"RegRun C:\\Documents and Settings\\User\\Local Settings\\Application "
         "Data\\Google\\Update\\update.exe" +
             md5,
         ""},
        {"RegRun C:\\Documents and Settings\\User\\Application Data\\uTorrent\\ut.exe" + md5, ""},
        {"Clsid C:\\Documents and Settings\\User\\Facebook\\fb.dll" + md5, ""},
        // desktop.ini is the list's unterminated tail, so it excuses nothing.
        {"RegRun C:\\Documents and Settings\\User\\Start Menu\\Programs\\Startup\\desktop.ini" +
             md5,
         "c:\\documents and settings\\user\\start menu\\programs\\startup\\desktop.ini;"},
        // Profile programs that run but are not registered.
        {"Proc C:\\Documents and Settings\\User\\Application Data\\run\\update.exe" + md5, ""},
        // Under Program Files and outside the profiles: nothing.
        {"RegRun C:\\Program Files\\App\\12345.exe" + md5, ""},
        {"RegRun C:\\Apps\\update.exe" + md5, ""},
        // A line without brackets is a path as a whole.
        {"RegRun C:\\WINDOWS\\8a7f.exe", "c:\\windows\\8a7f.exe;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SuspiciousAutostarts({c.line}, ProfilesRoot, ProgramFiles), c.reported) << c.line;
}

TEST(SuspiciousAutostarts, ListsInSnapshotOrderAndNeedsARoot) {
    const std::vector<std::string> snapshot = {
        "Clsid C:\\WINDOWS\\system32\\12345.dat[d41d8cd98f00b204e9800998ecf8427e][0]",
        "Proc C:\\WINDOWS\\8a7f.exe[d41d8cd98f00b204e9800998ecf8427e][0]",
        "RegRun C:\\Documents and Settings\\User\\run.exe[d41d8cd98f00b204e9800998ecf8427e][0]",
        "RegRun C:\\WINDOWS\\ab123.exe[d41d8cd98f00b204e9800998ecf8427e][0]",
    };
    EXPECT_EQ(SuspiciousAutostarts(snapshot, ProfilesRoot, ProgramFiles),
              "c:\\windows\\system32\\12345.dat;c:\\documents and settings\\user\\run.exe;"
              "c:\\windows\\ab123.exe;");
    EXPECT_EQ(SuspiciousAutostarts(snapshot, "", ProgramFiles),
              "c:\\windows\\system32\\12345.dat;c:\\windows\\ab123.exe;");
    EXPECT_EQ(SuspiciousAutostarts({}, ProfilesRoot, ProgramFiles), "");
}
