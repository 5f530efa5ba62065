/*
 * Supplies the two fixed texts that the console front end prints for --help and --version; neither
 * reads the machine or the options.
 */
#include "app/console_help.h"

#include "app/startup.h"

namespace vq {

// The result is the program name, the build's version string and the application title in
// brackets, without a newline; RunConsoleScan appends one when it prints the line.
std::string ConsoleVersionLine() {
    // VQ_PROGRAM_VERSION is given to this file alone by the build, from VERSION.
    return std::string("vlqscan ") + VQ_PROGRAM_VERSION + " (" + ApplicationTitle + ")";
}

// Returns a string literal, so the pointer stays valid for the whole run, and the text already
// ends with a newline. Its usage lines at the top repeat the Usage constant in console_scan.cpp,
// so a change to the options must be made in both places.
const char* ConsoleHelpText() {
    // The output section must match printLines and runQuarantineCommands: on an ALERT line the
    // protection mark comes before the suspicious mark, and a missing quarantine copy prints "-"
    // for its size.
    return "usage: vlqscan [--db FILE] [--log] [--snapshot] [--json] [--quarantine]\n"
           "               [--fix | --fix-suspicious]\n"
           "       vlqscan [--restore N] [--quarantine-list]\n"
           "       vlqscan --update\n"
           "       vlqscan [--db FILE] --report FILE\n"
           "       vlqscan --help | --version\n"
           "\n"
           "Without options: one quick scan of this machine with the database files.dat\n"
           "in the program folder; nothing is changed.\n"
           "\n"
           "  --db FILE          scan with the threat database FILE instead of files.dat\n"
           "  --log              print the scan's log lines before the alerts\n"
           "  --snapshot         print the running processes and autostarts the scan read\n"
           "  --json             print one JSON document instead of the lines below\n"
           "  --quarantine       add a copy of every alert to the quarantine\n"
           "  --fix              clean every alert (after --quarantine when both are given;\n"
           "                     an alert the quarantine could not keep is not cleaned)\n"
           "  --fix-suspicious   --fix, and the suspicious autostarts too\n"
           "  --restore N        bring quarantine entry N (from 1) back where it came from\n"
           "  --quarantine-list  list the quarantine's entries\n"
           "  --update           bring the database up to date from the update server\n"
           "                     (VELQORA_UPDATE_SERVER, or the shipped one)\n"
           "  --report FILE      write the full report log to FILE\n"
           "  --help             print this text\n"
           "  --version          print the program's version\n"
           "\n"
           "Output of a scan, one line each:\n"
           "  ALERT<TAB>name<TAB>path<TAB>kind[<TAB>protection][<TAB>suspicious mark]\n"
           "      kind: file, folder, folder-file, subfolder or copy\n"
           "  N alerts\n"
           "  N added to the quarantine      (--quarantine)\n"
           "  N cleaned                      (--fix)\n"
           "--quarantine-list: N<TAB>original path<TAB>date<TAB>size (\"-\": copy missing)\n"
           "--restore: restored PATH\n"
           "--update: database up to date: LINE | database updated: LINE |\n"
           "          database not updated: LINE; new program: VERSION when one is offered\n"
           "--report: report written to FILE\n"
           "Problems are named on stderr, each line starting with \"vlqscan: \".\n"
           "\n"
           "Exit codes: 0 clean (or the command done), 1 alerts found (and every asked\n"
           "operation done), 2 error: a refused or failed operation, or wrong options.\n";
}

} // namespace vq
