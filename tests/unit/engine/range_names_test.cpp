// Range targets ("??" in a file name) turned into their series of names.

#include "engine/range_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vq;

namespace {

std::vector<std::string> namesOf(const std::string& fileName) {
    std::vector<std::string> names;
    GenerateRangeNames(fileName, [&](const std::string& name) {
        names.push_back(name);
        return true;
    });
    return names;
}

} // namespace

TEST(RangeNames, LettersAndNumbersWithoutTheirEndValues) {
    std::vector<std::string> expected;
    for (const char* letter : {"a", "b", "c", "d", "e"})
        for (const char* number : {"1", "2", "3", "4", "5", "6", "7", "8"})
            expected.push_back(std::string("abc") + letter + number + ".exe");
    const std::vector<std::string> names = namesOf("abc??a1?f9?.exe");
    EXPECT_EQ(names, expected);
    ASSERT_EQ(names.size(), 40u);
    EXPECT_EQ(names.front(), "abca1.exe");
    EXPECT_EQ(names.back(), "abce8.exe");
}

TEST(RangeNames, SeriesOfTheTableOfCases) {
    struct Case {
        const char* fileName;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // The engine's alphabet has q after s.
        {"x??p1?t3?.dat",
         {"xp1.dat", "xp2.dat", "xr1.dat", "xr2.dat", "xs1.dat", "xs2.dat", "xq1.dat", "xq2.dat"}},
        {"v??a?d?.exe", {"va.exe", "vb.exe", "vc.exe"}},
        {"n??1?4?.sys", {"n1.sys", "n2.sys", "n3.sys"}},
        // Upper-case letters are not in the alphabet: they stay as they are.
        {"u??A1?C3?.exe", {"uA1C.exe", "uA2C.exe"}},
        // Two letters in the from part: left unreplaced, the numbers still run.
        {"w??ab1?c3?.exe", {"wab1.exe", "wab2.exe"}},
        // An end below the start: each loop runs once.
        {"r??e5?b2?.exe", {"re5.exe"}},
        // No range text after "??": the name without its question marks.
        {"abc??.exe", {"abc.exe"}},
        {"plain.exe", {}},
        {"one?mark.exe", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesOf(c.fileName), c.names) << c.fileName;
}

TEST(RangeNames, HugeRangesStopAtTheCap) {
    for (const char* hostile :
         {"x??a0?z99999999?.exe", "x??1?99999999999999999999999999999999?.exe"}) {
        std::size_t count = 0;
        EXPECT_TRUE(GenerateRangeNames(hostile, [&](const std::string&) {
            ++count;
            return true;
        }));
        EXPECT_EQ(count, MaxRangeNames) << hostile;
    }
}

TEST(RangeNames, TheCallerStopsTheSeries) {
    std::vector<std::string> names;
    EXPECT_FALSE(GenerateRangeNames("abc??a1?f9?.exe", [&](const std::string& name) {
        names.push_back(name);
        return names.size() < 3;
    }));
    EXPECT_EQ(names, (std::vector<std::string>{"abca1.exe", "abca2.exe", "abca3.exe"}));
}

TEST(RangeNames, OnlyADoubleQuestionMarkIsARange) {
    EXPECT_TRUE(HasNameRange("abc??a1?f9?.exe"));
    EXPECT_FALSE(HasNameRange("a?b?c.exe"));
    EXPECT_FALSE(HasNameRange(""));
}
