#pragma once
// vlqscan --update: the window's update check, run headless against the
// update server of VELQORA_UPDATE_SERVER (or the shipped one). The program
// folder's database is brought up to date by increments or whole; a new
// program is only reported, as the upgrade needs the window. Its questions
// and boxes go to the error stream.
//
// stdout: "database up to date: LINE", "database updated: LINE", or
// "database not updated: LINE"; "new program: VERSION" when one is offered.
// Exit code 0 when the database is current afterwards, 2 when the server
// gave no valid answer or the update failed.

#include <iosfwd>
#include <string>

namespace vq {

class Machine;

int RunConsoleUpdate(Machine& machine, const std::string& programFolder, std::ostream& out,
                     std::ostream& err);

} // namespace vq
