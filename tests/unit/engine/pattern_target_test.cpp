// Name patterns of database targets expanded against the snapshot and the
// target's folder.

#include "engine/command_path.h"
#include "engine/pattern_target.h"
#include "engine/presence_test.h"

#include "platform/fake/fake_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

// A bracketed suffix added after each snapshot path. None of the expected results carries it, so
// it is dropped before names are compared.
constexpr const char* Md5Pattern = "[d41d8cd98f00b204e9800998ecf8427e][16]";

// Each file on disk has the same non-empty content. Some snapshot paths used below (svchgone.exe,
// gone99.exe, missinga.exe) are left off the disk on purpose.
class PatternTargetTest : public ::testing::Test {
  protected:
    PatternTargetTest() {
        for (const char* path :
             {"C:\\WINDOWS\\system32\\svchost32.exe", "C:\\WINDOWS\\system32\\hostsvc.exe",
              "C:\\WINDOWS\\svchost.exe", "C:\\WINDOWS\\system32\\spoolsva.exe",
              "C:\\Temp\\cmda.exe", "C:\\Temp\\cmd.exe", "C:\\Temp\\xa.exe", "C:\\Temp\\x.exe",
              "C:\\Temp\\gonea.exe", "C:\\Temp\\dead01.exe"})
            machine.files().addFile(path, "MZ a program of some size");
    }
    // Uses the fixture's resolver, presence and fake disk. The callback counts how often the
    // matcher yields while it works.
    std::string match(const std::string& candidate, const std::vector<std::string>& snapshot) {
        return MatchPatternTarget(candidate, snapshot, resolver, presence, machine.files(),
                                  machine.clock(), [this] { ++pumps; });
    }
    // Builds "Proc <path><suffix>" lines, the same shape as a process entry in a snapshot.
    static std::vector<std::string> lines(std::initializer_list<const char*> paths) {
        std::vector<std::string> result;
        for (const char* path : paths)
            result.push_back(std::string("Proc ") + path + Md5Pattern);
        return result;
    }

    // Declared first because `presence` and `resolver` both use machine.files(), and members are
    // built in declaration order.
    FakeMachine machine;
    DirectPresence presence{machine.files()};
    // Built after `presence`, which it takes.
    CommandPathResolver resolver{presence, "C:\\WINDOWS\\system32", "C:\\WINDOWS"};
    int pumps = 0;
};

} // namespace

// Text before "<>" must appear in a snapshot name from the candidate's folder. Results come back
// lowercased, each followed by ";".
TEST_F(PatternTargetTest, FixedStartTakesSnapshotFilesOfTheTargetsFolder) {
    const std::vector<std::string> snapshot = {
        std::string("Proc C:\\WINDOWS\\system32\\svchost32.exe") + Md5Pattern,
        std::string("RegRun C:\\WINDOWS\\svchost.exe") + Md5Pattern, // another folder
        std::string("Clsid C:\\WINDOWS\\system32\\SVCHOST.EXE") +
            Md5Pattern, // the line lacks "svch"
        std::string("Proc C:\\WINDOWS\\system32\\svchgone.exe") + Md5Pattern, // no such file
        std::string("Startup C:\\WINDOWS\\system32\\svchost.exe /k") + Md5Pattern,
    };
    struct Case {
        const char* candidate;
        const char* paths;
    };
    // The Startup line's "/k" argument is stripped, and svchost.exe in WINDOWS is excluded from
    // the system32 cases because only the candidate's folder counts.
    const Case cases[] = {
        {"C:\\WINDOWS\\system32\\svch<>.exe",
         "c:\\windows\\system32\\svchost32.exe;c:\\windows\\system32\\svchost.exe;"},
        {"c:\\windows\\SYSTEM32\\svch<>", "c:\\windows\\system32\\svchost32.exe;"
                                          "c:\\windows\\system32\\svchost.exe;"},
        {"C:\\WINDOWS\\svch<>.exe", "c:\\windows\\svchost.exe;"},
        {"C:\\WINDOWS\\system32\\<>.exe", ""}, // an empty fixed start matches nothing
        // The fixed part may stand anywhere in the name.
        {"C:\\WINDOWS\\system32\\host<>.exe",
         "c:\\windows\\system32\\svchost32.exe;c:\\windows\\system32\\svchost.exe;"},
        {"C:\\WINDOWS\\system32\\spool<>.exe", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match(c.candidate, snapshot), c.paths) << c.candidate;
}

// "&" begins a character set. With a fixed start before it, the candidate's folder is listed on
// disk and the snapshot is not needed, so an empty one is passed.
TEST_F(PatternTargetTest, CharacterSetWithAFixedStartListsTheTargetsFolder) {
    FakeFiles& files = machine.files();
    for (const char* path : {"C:\\Bad\\ab123.exe", "C:\\Bad\\AB999.EXE", "C:\\Bad\\ab.exe",
                             "C:\\Bad\\ab12x.exe", "C:\\Bad\\ab12.dll", "C:\\Bad\\xab12.exe"})
        files.addFile(path, "MZ a program of some size");
    struct Case {
        const char* candidate;
        const char* paths;
    };
    // With ".exe" as a piece, ab12x.exe fails on the "x" and ab12.dll on its extension. xab12.exe
    // never qualifies because it does not begin with "ab".
    const Case cases[] = {
        // Digits, then the piece ".exe".
        {"C:\\Bad\\ab&0123456789!.exe!", "C:\\Bad\\ab.exe;C:\\Bad\\ab123.exe;C:\\Bad\\ab999.exe;"},
        // A plain set: the extension's letters belong to it, so an "x" passes.
        {"C:\\Bad\\ab&0123456789.exe", "C:\\Bad\\ab.exe;C:\\Bad\\ab123.exe;C:\\Bad\\ab12x.exe;"
                                       "C:\\Bad\\ab999.exe;"},
        {"C:\\Bad\\ab&0123!.exe!", "C:\\Bad\\ab.exe;C:\\Bad\\ab123.exe;"},
        {"C:\\Empty\\ab&0123456789!.exe!", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match(c.candidate, {}), c.paths) << c.candidate;
    // Each listed file lets the window breathe.
    EXPECT_GE(pumps, 3);
}

// With no fixed start, each snapshot file's name is tried under the candidate's folder, C:\\Bad.
TEST_F(PatternTargetTest, CharacterSetWithoutAFixedStartTakesSnapshotNamesIntoTheFolder) {
    const std::vector<std::string> snapshot =
        lines({"C:\\Temp\\dead01.exe", "C:\\WINDOWS\\notepad.exe", "C:\\Temp\\gone99.exe"});
    struct Case {
        const char* candidate;
        const char* paths;
    };
    // "dead01.exe" fails the second case only because 0 and 1 are outside "abcdefnoptx.". The
    // third case adds them, so both names match.
    const Case cases[] = {
        {"C:\\Bad\\&abcdef0123456789!.exe!", "C:\\Bad\\dead01.exe;"},
        {"C:\\Bad\\&abcdefnoptx.!", "C:\\Bad\\notepad.exe;"},
        {"C:\\Bad\\&abcdefnoptx.01!", "C:\\Bad\\dead01.exe;C:\\Bad\\notepad.exe;"},
        {"C:\\Bad\\&abcdef0123456789!.dll!", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match(c.candidate, snapshot), c.paths) << c.candidate;
}

// In `rest`, the characters before the first "!" form the allowed set, and each later "!"-ended
// piece must be found in order. For example, "abxcd" against "x!ab!cd!" finds "ab", allows "x",
// then finds "cd", so it matches; "abycd" fails on "y".
TEST(MatchesCharacterSet, SetsAndPiecesInOrder) {
    struct Case {
        const char* remainder;
        const char* rest;
        bool matches;
    };
    const Case cases[] = {
        {"12.exe", "0123456789!.exe!", true},
        {"12.dll", "0123456789!.exe!", false},
        {"12x.exe", "0123456789!.exe!", false},
        {".exe", "0123456789!.exe!", true},
        {"", "0123456789!.exe!", false}, // the piece is missing
        {"12x", "012x", true},
        {"", "012x", true},
        {"abcd", "x!ab!cd!", true},
        {"abxcd", "x!ab!cd!", true},
        {"abycd", "x!ab!cd!", false},
        {"cdab", "x!ab!cd!", false}, // pieces out of order
        {"abab", "x!ab!ab!", false}, // the second "ab" is found where the first was
        {"ab", "!ab!", true},
        {"ab", "!!", false}, // an empty piece is never found, and nothing is allowed
        {"", "x!", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesCharacterSet(c.remainder, c.rest), c.matches)
            << c.remainder << " | " << c.rest;
}

// "?" splits the candidate's name into pieces that must appear in that order in a snapshot name
// from the same folder. "s?s?" therefore matches both svchost32 and hostsvc.
TEST_F(PatternTargetTest, PiecesInOrderInTheTargetsFolder) {
    const std::vector<std::string> snapshot =
        lines({"C:\\WINDOWS\\system32\\svchost32.exe", "C:\\WINDOWS\\system32\\hostsvc.exe",
               "C:\\WINDOWS\\svchost.exe", "C:\\WINDOWS\\system32\\gone.exe"});
    struct Case {
        const char* candidate;
        const char* paths;
    };
    const Case cases[] = {
        {"C:\\WINDOWS\\system32\\svc?host?", "c:\\windows\\system32\\svchost32.exe;"},
        {"C:\\WINDOWS\\system32\\SVC?HOST?", "c:\\windows\\system32\\svchost32.exe;"},
        {"C:\\WINDOWS\\system32\\host?svc?", "c:\\windows\\system32\\hostsvc.exe;"},
        {"C:\\WINDOWS\\system32\\s?s?", "c:\\windows\\system32\\svchost32.exe;"
                                        "c:\\windows\\system32\\hostsvc.exe;"},
        {"C:\\WINDOWS\\svc?host?", "c:\\windows\\svchost.exe;"},
        {"C:\\WINDOWS\\system32\\?svc", ""}, // the empty first piece is never found
        {"C:\\Other\\svc?host?", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(match(c.candidate, snapshot), c.paths) << c.candidate;
}

// A candidate name of "randomA" selects snapshot files whose names end in an added "a" before the
// extension.
TEST_F(PatternTargetTest, AnAddedABeforeTheExtension) {
    const std::vector<std::string> snapshot =
        lines({"C:\\WINDOWS\\system32\\spoolsva.exe", "C:\\Temp\\cmda.exe", "C:\\Temp\\xa.exe",
               "C:\\Temp\\gonea.exe", "C:\\Temp\\missinga.exe"});
    struct Case {
        const char* candidate;
        const char* paths;
    };
    // Only the file with the added "a"; the genuine file beside it that the
    // name was made from never.
    const Case cases[] = {
        // In the target's folder the path comes twice.
        {"C:\\WINDOWS\\system32\\randomA.exe",
         "c:\\windows\\system32\\spoolsva.exe;c:\\windows\\system32\\spoolsva.exe;"
         "c:\\temp\\cmda.exe;"},
        {"C:\\Temp\\randomA",
         "c:\\windows\\system32\\spoolsva.exe;c:\\temp\\cmda.exe;c:\\temp\\cmda.exe;"},
        // "randoma" is no pattern, nor is a plain name.
        {"C:\\Temp\\randoma.exe", ""},
        {"C:\\Temp\\plain.exe", ""},
    };
    // The expected strings fix which entries qualify, their order and any repeats, so a change in
    // any of these fails here.
    for (const Case& c : cases)
        EXPECT_EQ(match(c.candidate, snapshot), c.paths) << c.candidate;
}
