#pragma once
// The commands of vlqdb, the publisher's tool that produces the database,
// update and language files the program reads.

#include <iosfwd>
#include <string>
#include <vector>

namespace vq::vlqdb {

// Runs one command line (without the program name). 0 on success; on
// failure a message on `err` and a non-zero result: 1 for bad input or a
// failed file operation, 2 for a command line that is not understood.
int RunVlqdb(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string UsageText();

} // namespace vq::vlqdb
