/*
 * Tests the default message table: each listed index holds its fixed default text, both in a table
 * filled by InitMessageTable and through defaultMessage. Unused slots are empty, repeated texts
 * are separate strings, and access past the end throws. DefaultTexts and EmptySlots are the test
 * data; one test proves that together they account for indices 0..199 exactly once. A second group
 * checks MessageReadingOrder, the order in which entries are read, against a sequence built by
 * hand and against a set of its members.
 */
#include "shared/message_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

using namespace vq;

namespace {

// Every table test starts from a table that InitMessageTable has filled, so no result depends on
// what a default-constructed MessageTable holds.
MessageTable filledTable() {
    MessageTable table;
    InitMessageTable(table);
    return table;
}

// Every default text, written out as the product shows it. Entries marked
// "not shown" appear nowhere but still take part in language loading.
const std::pair<std::size_t, const char*> DefaultTexts[] = {
    {0, "Sending log..."}, // not shown
    {1, "Cannot send log file!"},
    {2, "Error"},
    {3, "Log error..."},
    {4, "Detail report: ("},
    {5, ": Infected file ("},
    {6, ": Cannot open file ("},
    {7, ": Scanning, please wait..."},
    {8, "Scanning..."},
    {9, "Initialize some settings, please wait..."},
    {10, "Initialize error..."},
    {11, "Infected with "},
    {12, ": Infected directory "},
    {13, "You have some viruses in your computer."},
    {14, "Please Scan your computer with Velqora Pro to remove discovered viruses."},
    {15, "Virus list:"},
    {16, "Checking "},
    {17, " Dangerous files have been found on your computer."},
    {18, "Click on \"Fix\" button to fix selected tasks."},
    {19, "You have "},
    {20, " dangerous viruses & worms in your computer by quick report."}, // not shown
    {21, "Alert"},
    {22, "Click on \"Fix\" button to fix selected tasks by quick report!"}, // not shown
    {23, "Information"},
    {24, ": Your computer is clean!"},
    {25, "Your computer is clean..."},
    {26, "Your computer is clean from this kind of viruses!"},
    {27, "Do you wish to send us your log file for analyze and statistics?"},
    {28, "Question"},
    {29, "Scan process aborted."},
    {30, "Scan process finished."},
    {31, "Cleaning please wait..."},
    {32, "Cleaning "},
    {33, ": Cleaning "},
    {34, "Cleaning..."},
    {35, "Clean...[%f sec]"},
    {36, ": File cleaned "},
    {37, ": Cannot clean file."},
    {38, "Cannot clean file "},
    {39, " please try to delete this file manually."}, // not shown
    {40, ": Directory removed "},
    {41, "Clean..."},
    {42, ": Cannot remove directory "},
    {43, " Cleaning process finished!"},
    {44, " alerts have been cleaned!"},
    {45, "Do you wish to send us your log file for further analyze and statistics?"},
    {46, ": Cleaning process aborted!"},
    {47, "If you wish Click on \"Quick Scan\" button to start scan again."},
    {48, "Fix process aborted."},
    {49, "Fix process finished."},
    {50, "Adding alerts to Quarantine, please wait..."},
    {51, "Add in Quarantine "},
    {52, ": Add in Quarantine "},
    {53, ": File added "},
    {54, ": Cannot add file, it might be already in quarantine "},
    {55, " Current process finished!"},
    {56, " To Fix tasks click on Fix button!"},
    {57, " alerts have been added to quarantine!"},
    {58, "Process finished."},
    {59, "Would you like to scan your computer for Viruses, Malwares, Worms, Spyware & Adware?"},
    {60, "Do you wish to fix selected alerts?"},
    {61, "Velqora Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform."},
    {62, "Last Update: "},
    {63, "Your version is already upgraded!"},
    {64, "Successfully upgraded!"}, // not shown
    {65, "Do you want to terminate selected processes?"},
    {66, "Cannot delete process "},
    {67, "Do you want to delete selected values?"},
    {68, "Cannot delete value "},
    {69, "Key value "},
    {70, " does not exists!"},
    {71, "Selected values successfully deleted!"},
    {72, "Active processes ("},
    {73, "Running processes: ("},
    {74, "Scan your computer for viruses."},
    {76, "Update virus database via internet."},
    {77, "Manage active processes."},
    {78, "Manage Windows startup files."},
    {79, "Build full report log file."},
    {80, "Exit program."},
    {81, "About Velqora Pro."},
    {82, "Scan your computer for viruses."},
    {83, "Abort scanning."},
    {84, "Fix alerts."},
    {85, "Back to main window."},
    {86, "Terminate selected tasks."},
    {87, "Refresh task list."},
    {88, "Delete selected startup values."},
    {89, "Refresh Windows startup list."},
    {90, "Database updated, database date: "},
    {91, "Database updated last update date is "},
    {92, "Finished "},
    {93, " bytes."},
    {94, "Cannot update database..."},
    {95, "Cannot update database, check your internet connection or retry later!"},
    {96, "Report bug."},
    {97, "Report virus."},
    {98, " dangerous files in your computer, click \"Fix\" button to fix this tasks!"},
    {99, " Scan process abort."},
    {100, "Your program version is out of date, do you want to upgrade it?"},
    {101, "Your version is "},
    {102, "New version is "},
    {103, "Cannot upgrade database until Velqora Pro is not upgraded to latest version!"},
    {104, "Your database is out of date, do you wan\x92\x92t to upgrade it?"},
    {105, "Download database updating "},
    {106, "Updating database..."},
    {107, "Downloading "},
    {108, "Do you want to add selected alerts in Quarantine?"},
    {109, "Quarantine"},
    {110, "Add alerts to quarantine."},
    {111, "Can not get Service List!"},
    {112, "Running"},
    {113, "Stopped"},
    {114, "Details!"},
    {115, "Refresh Services list!"},
    {116, "Restart service list!"},
    {117, "Stop selected service!"},
    {118, "Start selected service!"},
    {120, "Manage services."},
    {121, "File has been sent!"}, // not shown
    {122, "Complete"},            // not shown
    {123, "Log file successfully sent, Thank you!"},
    {124, "Log sent..."},
    {125, "Cannot send log file!"}, // not shown
    {126, "Log error..."},          // not shown
    {127, "Select language."},      // not shown
    {128, "Would you like to scan all files on your computer for complete cleaning (This might "
          "take few minutes)."}, // not shown
    {129, "Note:"},              // not shown
    {131, "Notes:"},             // not shown
    {132, "1. If some viruses has not been cleaned please try to delete those files manually or "
          "restart your computer in Safe Mode then Scan again."}, // not shown
    {134, "Important note:"},
    {135, "Before scanning please close Internet Explorer/Internet Browsers and all Active "
          "Applications."},
    {136, "Note:"},
    {137, "To Clean reported tasks please click on Fix Button"},
    {138, "Suspicious file "},     // not shown
    {139, " (File not readable)"}, // not shown
    {140, ": Suspicious file ("},  // not shown
    {141, "This file can be dangerous for your computer because it is in memory And it is not "
          "readable and it might have unknown random filename."}, // not shown
    {142, "Do you want to abort full scan process?"},
    {143, "If aborting without full scan process your computer might not be cleaned 100%!"},
    {144, "Velqora Pro Scan alert"},
    {145, "Do you want to clean active virus alerts?"},
    {146, "Scan drives "},
    {147, "Some dangerous files has been found on your computer. For safely reasons please click "
          "on <Scan> button for full scan process of all drives And files in you computer. Note: "
          "This might take couple of minutes."},
    {148, "Finished..."},
    {149, "Velqora Pro is upgraded!"},
    {150, "Finished"},
    {151, "Do you want to abort current process?"},
    {152, "Do you want to restore selected tasks?"},
    {153, "Restoring..."},
    {154, "Restoring "},
    {155, "File restored..."},
    {156, "Cannot restore file!"},
    {157, "Selected tasks have been restored!"},
    {158, "Do you want to clear quarantine?"},
    {159, "Quarantine cleared!"},
    {160, "Do you want to delete selected tasks?"},
    {161, "Deleting"},
    {162, "Deleting "},
    {163, "Task removed!"},
    {164, "Cannot remove task!"},
    {165, "Selected tasks have been removed!"},
    {166, "File added to Quarantine, you can safely delete it!"},
    {167, "Cannot add file to Quarantine!"},
    {168, "File already exists in Quarantine!"},
    {170, "Do you want to build full report?"},
    {171, "Abort log"},
    {172, " full information log file."},
    {173, "Generated at: "},
    {174, " on "},
    {175, "Error writing log file!"},
    {176, "Log process aborted!"},
    {177, "Full report log"},
    {178, "Welcome"},
    {179, "Build log about"},
    {180, "Startup "},
    {181, "Service "},
    {182, "Proc "}, // not shown
    {183, "Startup folder: ("},
    {184, "Startup name: "},
    {185, "Command: "},
    {186, "Win.ini Startup: ("},
    {187, "Path: "},
    {188, "Win.ini Startup: ("},
    {189, "Keyboard drivers: ("},
    {190, "Win.ini Startup: ("}, // not shown
    {191, "Name: "},
    {192, " (No file)"},
    {193, "Services: ("},
    {194, "Service Name: "},
    {195, "Win.ini Startup: ("}, // not shown
    {196, "Name: "},             // not shown
    {197, " (No file)"},         // not shown
    {198, "Services: ("},        // not shown
    {199, ": Ignored (on the ignore list): "},
};

// Slots nothing shows, and 169, which is never assigned.
const std::set<std::size_t> EmptySlots = {75, 119, 130, 133, 169};

} // namespace

// Each pair is looked up twice, through operator[] of the filled table and through the free
// function defaultMessage, so the two sources must agree on every listed index.
TEST(MessageTable, DefaultsAtTheirIndices) {
    const MessageTable table = filledTable();
    for (const auto& [index, text] : DefaultTexts) {
        EXPECT_EQ(table[index], text) << "entry " << index;
        EXPECT_EQ(defaultMessage(index), text) << "entry " << index;
    }
}

// This guards the test data itself: each DefaultTexts index must be new to a set seeded with
// EmptySlots, so listing 82 twice fails with "entry 82 twice".
TEST(MessageTable, TheCasesCoverEveryEntry) {
    std::set<std::size_t> covered = EmptySlots;
    for (const auto& [index, text] : DefaultTexts)
        EXPECT_TRUE(covered.insert(index).second) << "entry " << index << " twice";
    // 200 distinct indices whose largest is 199 can only be 0..199, so this count and the next
    // check together rule out gaps.
    EXPECT_EQ(covered.size(), 200u);
    EXPECT_EQ(*covered.rbegin(), 199u);
}

// Entry 104 holds two bytes above 0x7F, and they are checked one by one so that any re-encoding or
// stripping of non-ASCII bytes in the table shows up.
TEST(MessageTable, EntryWithCodePageQuotesKeepsItsBytes) {
    const MessageTable table = filledTable();
    const std::string& text = table[104];
    EXPECT_EQ(text, "Your database is out of date, do you wan\x92\x92t to upgrade it?");
    // The position of "wan" anchors the byte checks: at+3 and at+4 are the two raw bytes, and at+5
    // must be the following 't'.
    const std::size_t at = text.find("wan");
    ASSERT_NE(at, std::string::npos);
    // The cast to unsigned char is needed because plain char may be signed, and then the raw byte
    // would compare as a negative value instead of 0x92.
    EXPECT_EQ(static_cast<unsigned char>(text[at + 3]), 0x92);
    EXPECT_EQ(static_cast<unsigned char>(text[at + 4]), 0x92);
    EXPECT_EQ(text[at + 5], 't');
}

// Empty slots must give an empty string through both lookups; they must not be missing or throw.
TEST(MessageTable, UnusedSlotsAreEmpty) {
    const MessageTable table = filledTable();
    for (std::size_t index : EmptySlots) {
        EXPECT_EQ(table[index], "") << "entry " << index;
        EXPECT_EQ(defaultMessage(index), "") << "entry " << index;
    }
}

// Each pair is (copy, original): the later index repeats the earlier one's text, for example 125
// repeats entry 1, "Cannot send log file!".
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
        // All pairs write to the same table, so writes from earlier pairs stay in place. Indices
        // 186, 191, 192 and 193 are only ever originals and are never written, so before is still
        // their default text when the later copies 190, 195 and so on are changed.
        table[copy] = "changed";
        EXPECT_EQ(table[original], before) << copy << " shares storage with " << original;
    }
}

// Index Size is one past the last slot. operator[] range-checks it and throws std::out_of_range,
// while defaultMessage returns an empty string for it.
TEST(MessageTable, OutOfRangeIndexThrows) {
    MessageTable table = filledTable();
    // The (void) cast discards the lookup's result, so the expression is evaluated only for the
    // exception it should throw.
    EXPECT_THROW((void)table[MessageTable::Size], std::out_of_range);
    EXPECT_EQ(defaultMessage(MessageTable::Size), "");
}

// InitMessageTable overwrites every slot again. A slot a language had replaced gets its default
// back, and the never-assigned 169 returns to an empty string.
TEST(MessageTable, InitRestoresDefaultsAfterChanges) {
    MessageTable table = filledTable();
    table[62] = "Letzte Aktualisierung: ";
    table[169] = "stray";
    InitMessageTable(table);
    EXPECT_EQ(table[62], "Last Update: ");
    EXPECT_EQ(table[169], "");
}

// The expected order is rebuilt from ascending runs. 128, then 129 and 130, then 131 to 133, and
// finally 136, 137, 58, 59, 134, 135 are spliced in at fixed places, followed by 138..168 and
// 170..179.
TEST(MessageReadingOrder, ExactSequence) {
    std::vector<std::size_t> expected;
    // run appends first through last, both ends included.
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

    // 179 entries means indices 0..179, which are 180 values, without 169; indices 180..199 are
    // never read.
    ASSERT_EQ(MessageReadingOrder.size(), 179u);
    ASSERT_EQ(expected.size(), 179u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), MessageReadingOrder.begin()));
    // Landmarks of the interleaving.
    EXPECT_EQ(MessageReadingOrder[21], 128u);
    // Positions 0..20 hold 0..20 and position 21 holds 128. The six entries 21..26 fill positions
    // 22 to 27, so 129 lands at 28 and 130 at 29.
    EXPECT_EQ(MessageReadingOrder[28], 129u);
    EXPECT_EQ(MessageReadingOrder[29], 130u);
    // The last position, 178, holds the last index read, 179.
    EXPECT_EQ(MessageReadingOrder[178], 179u);
}

// This checks membership without regard to order. A set as large as the vector means no index
// repeats, 169 must be absent, and each other index from 0 to 179 must appear once.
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
