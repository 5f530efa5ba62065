/*
 * Holds the English default text of every message index and fills a message table from it. The
 * defaults are stored in index order, while ReadingRuns lists the order in which a language file
 * supplies indices 0 to 179. That order is flattened at compile time into MessageReadingOrder, and
 * its length is checked against MessageReadingOrderSize. InitMessageTable writes the indices in
 * that order, then every index from 180 up, and then empties 169. defaultMessage returns a single
 * default by index, with no table needed.
 */
#include "shared/message_table.h"

#include <utility>

namespace vq {

namespace {

// English defaults by index. Empty entries are slots nothing shows (75, 119,
// 130, 133) and 169, which is never assigned.
constexpr std::array<std::string_view, MessageTable::Size> Defaults = {
    /* 0 */ "Sending log...",
    /* 1 */ "Cannot send log file!",
    /* 2 */ "Error",
    /* 3 */ "Log error...",
    /* 4 */ "Detail report: (",
    /* 5 */ ": Infected file (",
    /* 6 */ ": Cannot open file (",
    /* 7 */ ": Scanning, please wait...",
    /* 8 */ "Scanning...",
    /* 9 */ "Initialize some settings, please wait...",
    /* 10 */ "Initialize error...",
    /* 11 */ "Infected with ",
    /* 12 */ ": Infected directory ",
    /* 13 */ "You have some viruses in your computer.",
    /* 14 */ "Please Scan your computer with Velqora Pro to remove discovered viruses.",
    /* 15 */ "Virus list:",
    /* 16 */ "Checking ",
    /* 17 */ " Dangerous files have been found on your computer.",
    /* 18 */ "Click on \"Fix\" button to fix selected tasks.",
    /* 19 */ "You have ",
    /* 20 */ " dangerous viruses & worms in your computer by quick report.",
    /* 21 */ "Alert",
    /* 22 */ "Click on \"Fix\" button to fix selected tasks by quick report!",
    /* 23 */ "Information",
    /* 24 */ ": Your computer is clean!",
    /* 25 */ "Your computer is clean...",
    /* 26 */ "Your computer is clean from this kind of viruses!",
    /* 27 */ "Do you wish to send us your log file for analyze and statistics?",
    /* 28 */ "Question",
    /* 29 */ "Scan process aborted.",
    /* 30 */ "Scan process finished.",
    /* 31 */ "Cleaning please wait...",
    /* 32 */ "Cleaning ",
    /* 33 */ ": Cleaning ",
    /* 34 */ "Cleaning...",
    /* 35 */ "Clean...[%f sec]",
    /* 36 */ ": File cleaned ",
    /* 37 */ ": Cannot clean file.",
    /* 38 */ "Cannot clean file ",
    /* 39 */ " please try to delete this file manually.",
    /* 40 */ ": Directory removed ",
    /* 41 */ "Clean...",
    /* 42 */ ": Cannot remove directory ",
    /* 43 */ " Cleaning process finished!",
    /* 44 */ " alerts have been cleaned!",
    /* 45 */ "Do you wish to send us your log file for further analyze and statistics?",
    /* 46 */ ": Cleaning process aborted!",
    /* 47 */ "If you wish Click on \"Quick Scan\" button to start scan again.",
    /* 48 */ "Fix process aborted.",
    /* 49 */ "Fix process finished.",
    /* 50 */ "Adding alerts to Quarantine, please wait...",
    /* 51 */ "Add in Quarantine ",
    /* 52 */ ": Add in Quarantine ",
    /* 53 */ ": File added ",
    /* 54 */ ": Cannot add file, it might be already in quarantine ",
    /* 55 */ " Current process finished!",
    /* 56 */ " To Fix tasks click on Fix button!",
    /* 57 */ " alerts have been added to quarantine!",
    /* 58 */ "Process finished.",
    /* 59 */ "Would you like to scan your computer for Viruses, Malwares, Worms, Spyware & Adware?",
    /* 60 */ "Do you wish to fix selected alerts?",
    /* 61 */ "Velqora Pro v4 only supports Microsoft Windows XP, Vista and Win7 platform.",
    /* 62 */ "Last Update: ",
    /* 63 */ "Your version is already upgraded!",
    /* 64 */ "Successfully upgraded!",
    /* 65 */ "Do you want to terminate selected processes?",
    /* 66 */ "Cannot delete process ",
    /* 67 */ "Do you want to delete selected values?",
    /* 68 */ "Cannot delete value ",
    /* 69 */ "Key value ",
    /* 70 */ " does not exists!",
    /* 71 */ "Selected values successfully deleted!",
    /* 72 */ "Active processes (",
    /* 73 */ "Running processes: (",
    /* 74 */ "Scan your computer for viruses.",
    /* 75 */ "",
    /* 76 */ "Update virus database via internet.",
    /* 77 */ "Manage active processes.",
    /* 78 */ "Manage Windows startup files.",
    /* 79 */ "Build full report log file.",
    /* 80 */ "Exit program.",
    /* 81 */ "About Velqora Pro.",
    /* 82 */ "Scan your computer for viruses.",
    /* 83 */ "Abort scanning.",
    /* 84 */ "Fix alerts.",
    /* 85 */ "Back to main window.",
    /* 86 */ "Terminate selected tasks.",
    /* 87 */ "Refresh task list.",
    /* 88 */ "Delete selected startup values.",
    /* 89 */ "Refresh Windows startup list.",
    /* 90 */ "Database updated, database date: ",
    /* 91 */ "Database updated last update date is ",
    /* 92 */ "Finished ",
    /* 93 */ " bytes.",
    /* 94 */ "Cannot update database...",
    /* 95 */ "Cannot update database, check your internet connection or retry later!",
    /* 96 */ "Report bug.",
    /* 97 */ "Report virus.",
    /* 98 */ " dangerous files in your computer, click \"Fix\" button to fix this tasks!",
    /* 99 */ " Scan process abort.",
    /* 100 */ "Your program version is out of date, do you want to upgrade it?",
    /* 101 */ "Your version is ",
    /* 102 */ "New version is ",
    /* 103 */ "Cannot upgrade database until Velqora Pro is not upgraded to latest version!",
    // Two right single quotation marks (code page 1252) after "wan".
    /* 104 */ "Your database is out of date, do you wan\x92\x92t to upgrade it?",
    /* 105 */ "Download database updating ",
    /* 106 */ "Updating database...",
    /* 107 */ "Downloading ",
    /* 108 */ "Do you want to add selected alerts in Quarantine?",
    /* 109 */ "Quarantine",
    /* 110 */ "Add alerts to quarantine.",
    /* 111 */ "Can not get Service List!",
    /* 112 */ "Running",
    /* 113 */ "Stopped",
    /* 114 */ "Details!",
    /* 115 */ "Refresh Services list!",
    /* 116 */ "Restart service list!",
    /* 117 */ "Stop selected service!",
    /* 118 */ "Start selected service!",
    /* 119 */ "",
    /* 120 */ "Manage services.",
    /* 121 */ "File has been sent!",
    /* 122 */ "Complete",
    /* 123 */ "Log file successfully sent, Thank you!",
    /* 124 */ "Log sent...",
    /* 125 */ "Cannot send log file!",
    /* 126 */ "Log error...",
    /* 127 */ "Select language.",
    /* 128 */
    "Would you like to scan all files on your computer for complete cleaning "
    "(This might take few minutes).",
    /* 129 */ "Note:",
    /* 130 */ "",
    /* 131 */ "Notes:",
    /* 132 */
    "1. If some viruses has not been cleaned please try to delete those files manually "
    "or restart your computer in Safe Mode then Scan again.",
    /* 133 */ "",
    /* 134 */ "Important note:",
    /* 135 */
    "Before scanning please close Internet Explorer/Internet Browsers and all Active "
    "Applications.",
    /* 136 */ "Note:",
    /* 137 */ "To Clean reported tasks please click on Fix Button",
    /* 138 */ "Suspicious file ",
    /* 139 */ " (File not readable)",
    /* 140 */ ": Suspicious file (",
    /* 141 */
    "This file can be dangerous for your computer because it is in memory And it is not "
    "readable and it might have unknown random filename.",
    /* 142 */ "Do you want to abort full scan process?",
    /* 143 */ "If aborting without full scan process your computer might not be cleaned 100%!",
    /* 144 */ "Velqora Pro Scan alert",
    /* 145 */ "Do you want to clean active virus alerts?",
    /* 146 */ "Scan drives ",
    /* 147 */
    "Some dangerous files has been found on your computer. For safely reasons please "
    "click on <Scan> button for full scan process of all drives And files in you "
    "computer. Note: This might take couple of minutes.",
    /* 148 */ "Finished...",
    /* 149 */ "Velqora Pro is upgraded!",
    /* 150 */ "Finished",
    /* 151 */ "Do you want to abort current process?",
    /* 152 */ "Do you want to restore selected tasks?",
    /* 153 */ "Restoring...",
    /* 154 */ "Restoring ",
    /* 155 */ "File restored...",
    /* 156 */ "Cannot restore file!",
    /* 157 */ "Selected tasks have been restored!",
    /* 158 */ "Do you want to clear quarantine?",
    /* 159 */ "Quarantine cleared!",
    /* 160 */ "Do you want to delete selected tasks?",
    /* 161 */ "Deleting",
    /* 162 */ "Deleting ",
    /* 163 */ "Task removed!",
    /* 164 */ "Cannot remove task!",
    /* 165 */ "Selected tasks have been removed!",
    /* 166 */ "File added to Quarantine, you can safely delete it!",
    /* 167 */ "Cannot add file to Quarantine!",
    /* 168 */ "File already exists in Quarantine!",
    /* 169 */ "",
    /* 170 */ "Do you want to build full report?",
    /* 171 */ "Abort log",
    /* 172 */ " full information log file.",
    /* 173 */ "Generated at: ",
    /* 174 */ " on ",
    /* 175 */ "Error writing log file!",
    /* 176 */ "Log process aborted!",
    /* 177 */ "Full report log",
    /* 178 */ "Welcome",
    /* 179 */ "Build log about",
    /* 180 */ "Startup ",
    /* 181 */ "Service ",
    /* 182 */ "Proc ",
    /* 183 */ "Startup folder: (",
    /* 184 */ "Startup name: ",
    /* 185 */ "Command: ",
    /* 186 */ "Win.ini Startup: (",
    /* 187 */ "Path: ",
    /* 188 */ "Win.ini Startup: (",
    /* 189 */ "Keyboard drivers: (",
    /* 190 */ "Win.ini Startup: (",
    /* 191 */ "Name: ",
    /* 192 */ " (No file)",
    /* 193 */ "Services: (",
    /* 194 */ "Service Name: ",
    /* 195 */ "Win.ini Startup: (",
    /* 196 */ "Name: ",
    /* 197 */ " (No file)",
    /* 198 */ "Services: (",
    // The program's own: a language file names them in its added lines.
    /* 199 */ ": Ignored (on the ignore list): ",
};

// Runs of consecutive indices, first and last included.
constexpr std::pair<std::size_t, std::size_t> ReadingRuns[] = {
    {0, 20},    {128, 128}, {21, 26},   {129, 130}, {27, 44},   {131, 133}, {45, 57},
    {136, 137}, {58, 59},   {134, 135}, {60, 127},  {138, 168}, {170, 179},
};

// Counts the indices the runs cover; for the runs above that is 21+1+6+2+18+3+13+2+2+2+68+31+10,
// which is 179.
constexpr std::size_t readingCount() {
    std::size_t n = 0;
    // Both ends are included, so a one-index run such as {128, 128} adds exactly one.
    for (const auto& [first, last] : ReadingRuns)
        n += last - first + 1;
    return n;
}
// Compilation stops if a run is added, dropped or resized without changing
// MessageReadingOrderSize, so buildReadingOrder can never write past its array.
static_assert(readingCount() == MessageReadingOrderSize);

// Flattens the runs into indices in reading order: positions 0 to 20 hold indices 0 to 20,
// position 21 holds 128, position 22 holds 21, and the last position, 178, holds 179.
constexpr std::array<std::size_t, MessageReadingOrderSize> buildReadingOrder() {
    // Value-initialised to zeros; given the count checked above, every slot is overwritten.
    std::array<std::size_t, MessageReadingOrderSize> order{};
    // n is the next free position and ends equal to MessageReadingOrderSize.
    std::size_t n = 0;
    // Together the runs name every index from 0 to 179 except 169, each exactly once, so the
    // result is a reordering of those indices.
    for (const auto& [first, last] : ReadingRuns)
        for (std::size_t i = first; i <= last; ++i)
            order[n++] = i;
    return order;
}

} // namespace

// Evaluated at compile time, so the order costs nothing at start-up and the count check applies
// before any code runs.
constexpr std::array<std::size_t, MessageReadingOrderSize> MessageReadingOrder =
    buildReadingOrder();

// Gives one default without a table; the view points into static literals, so it stays valid for
// the whole run of the program.
std::string_view defaultMessage(std::size_t index) {
    // An index at or past the array's size yields an empty view, and so does an unused slot, so
    // callers see both cases as the same empty text.
    return index < Defaults.size() ? Defaults[index] : std::string_view{};
}

// Each index gets its own default, so the reading order changes only the sequence of writes, not
// the result; calling this again resets an edited table to the English texts.
void InitMessageTable(MessageTable& table) {
    // Same order as a language file fills it, then the report labels and
    // the program's own texts.
    for (std::size_t index : MessageReadingOrder)
        table[index] = std::string(Defaults[index]);
    // Starts at 180 because the reading runs end at 179; it covers every later index up to the
    // table's size, which holds the report labels and the program's own text.
    for (std::size_t index = 180; index < MessageTable::Size; ++index)
        table[index] = std::string(Defaults[index]);
    // Index 169 is in no run and lies below 180, so neither loop reaches it; clearing it empties
    // any text the table held there before the call.
    table[169].clear();
}

} // namespace vq
