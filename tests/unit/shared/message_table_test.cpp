#include "shared/message_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

using namespace vq;

namespace {

MessageTable filledTable() {
    MessageTable table;
    InitMessageTable(table);
    return table;
}

} // namespace

TEST(MessageTable, DefaultsAtTheirIndices) {
    struct Case {
        std::size_t index;
        const char* text;
    };
    const Case cases[] = {
        {0, "Sending log..."},
        {2, "Error"},
        {4, "Detail report: ("},
        {5, ": Infected file ("},
        {17, " Dangerous files have been found on your computer."},
        {18, "Click on \"Fix\" button to fix selected tasks."},
        {21, "Alert"},
        {23, "Information"},
        {28, "Question"},
        {29, "Scan process aborted."},
        {30, "Scan process finished."},
        {35, "Clean...[%f sec]"},
        {47, "If you wish Click on \"Quick Scan\" button to start scan again."},
        {59,
         "Would you like to scan your computer for Viruses, Malwares, Worms, Spyware & Adware?"},
        {61, "Velqora Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform."},
        {62, "Last Update: "},
        {74, "Scan your computer for viruses."},
        {76, "Update virus database via internet."},
        {85, "Back to main window."},
        {98, " dangerous files in your computer, click \"Fix\" button to fix this tasks!"},
        {103, "Cannot upgrade database until Velqora Pro is not upgraded to latest version!"},
        {109, "Quarantine"},
        {114, "Details!"},
        {118, "Start selected service!"},
        {120, "Manage services."},
        {128, "Would you like to scan all files on your computer for complete cleaning (This might "
              "take few minutes)."},
        {132,
         "1. If some viruses has not been cleaned please try to delete those files manually or "
         "restart your computer in Safe Mode then Scan again."},
        {135, "Before scanning please close Internet Explorer/Internet Browsers and all Active "
              "Applications."},
        {141, "This file can be dangerous for your computer because it is in memory And it is not "
              "readable and it might have unknown random filename."},
        {143, "If aborting without full scan process your computer might not be cleaned 100%!"},
        {147,
         "Some dangerous files has been found on your computer. For safely reasons please click "
         "on <Scan> button for full scan process of all drives And files in you computer. "
         "Note: This might take couple of minutes."},
        {168, "File already exists in Quarantine!"},
        {170, "Do you want to build full report?"},
        {178, "Welcome"},
        {179, "Build log about"},
        {180, "Startup "},
        {182, "Proc "},
        {189, "Keyboard drivers: ("},
        {194, "Service Name: "},
        {198, "Services: ("},
    };
    const MessageTable table = filledTable();
    for (const Case& c : cases)
        EXPECT_EQ(table[c.index], c.text) << "entry " << c.index;
}

TEST(MessageTable, EntryWithCodePageQuotesKeepsItsBytes) {
    const MessageTable table = filledTable();
    const std::string& text = table[104];
    EXPECT_EQ(text, "Your database is out of date, do you wan\x92\x92t to upgrade it?");
    const std::size_t at = text.find("wan");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(text[at + 3]), 0x92);
    EXPECT_EQ(static_cast<unsigned char>(text[at + 4]), 0x92);
    EXPECT_EQ(text[at + 5], 't');
}

TEST(MessageTable, UnusedSlotsAreEmptyAndEverythingElseIsNot) {
    const MessageTable table = filledTable();
    const std::set<std::size_t> empty = {75, 119, 130, 133, 169};
    for (std::size_t i = 0; i < MessageTable::Size; ++i) {
        if (empty.count(i)) {
            EXPECT_TRUE(table[i].empty()) << "entry " << i;
        } else {
            EXPECT_FALSE(table[i].empty()) << "entry " << i;
        }
        EXPECT_EQ(table[i], defaultMessage(i)) << "entry " << i;
    }
}

TEST(MessageTable, RepeatedTextsStaySeparateEntries) {
    const std::pair<std::size_t, std::size_t> repeats[] = {
        {82, 74},   {125, 1},   {126, 3},   {136, 129}, {188, 186},
        {190, 186}, {195, 186}, {196, 191}, {197, 192}, {198, 193},
    };
    MessageTable table = filledTable();
    for (const auto& [copy, original] : repeats) {
        EXPECT_EQ(table[copy], table[original]) << copy << " repeats " << original;
        // A language replacing one of them must leave the other alone.
        const std::string before = table[original];
        table[copy] = "changed";
        EXPECT_EQ(table[original], before) << copy << " shares storage with " << original;
    }
}

TEST(MessageTable, OutOfRangeIndexThrows) {
    MessageTable table = filledTable();
    EXPECT_THROW((void)table[MessageTable::Size], std::out_of_range);
    EXPECT_EQ(defaultMessage(MessageTable::Size), "");
}

TEST(MessageTable, InitRestoresDefaultsAfterChanges) {
    MessageTable table = filledTable();
    table[62] = "Letzte Aktualisierung: ";
    table[169] = "stray";
    InitMessageTable(table);
    EXPECT_EQ(table[62], "Last Update: ");
    EXPECT_EQ(table[169], "");
}

TEST(MessageReadingOrder, ExactSequence) {
    std::vector<std::size_t> expected;
    auto run = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i <= last; ++i)
            expected.push_back(i);
    };
    run(0, 20);
    expected.push_back(128);
    run(21, 26);
    expected.insert(expected.end(), {129, 130});
    run(27, 44);
    expected.insert(expected.end(), {131, 132, 133});
    run(45, 57);
    expected.insert(expected.end(), {136, 137, 58, 59, 134, 135});
    run(60, 127);
    run(138, 168);
    run(170, 179);

    ASSERT_EQ(MessageReadingOrder.size(), 179u);
    ASSERT_EQ(expected.size(), 179u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), MessageReadingOrder.begin()));
    // Landmarks of the interleaving.
    EXPECT_EQ(MessageReadingOrder[21], 128u);
    EXPECT_EQ(MessageReadingOrder[28], 129u);
    EXPECT_EQ(MessageReadingOrder[29], 130u);
    EXPECT_EQ(MessageReadingOrder[178], 179u);
}

TEST(MessageReadingOrder, CoversZeroTo179Except169Once) {
    std::set<std::size_t> seen(MessageReadingOrder.begin(), MessageReadingOrder.end());
    EXPECT_EQ(seen.size(), MessageReadingOrder.size());
    EXPECT_EQ(seen.count(169), 0u);
    for (std::size_t i = 0; i <= 179; ++i) {
        if (i != 169) {
            EXPECT_EQ(seen.count(i), 1u) << i;
        }
    }
    EXPECT_EQ(*seen.rbegin(), 179u);
}
