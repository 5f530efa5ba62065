#pragma once
// What `vlqscan --help` and `vlqscan --version` print.

#include <string>

namespace vq {

// "vlqscan VERSION (PRODUCT)", VERSION from the VERSION file the build reads.
std::string ConsoleVersionLine();

// Every option with what it does, the output lines and the exit codes.
const char* ConsoleHelpText();

} // namespace vq
