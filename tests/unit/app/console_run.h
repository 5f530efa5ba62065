#pragma once
// One run of the console scanner on a machine, with what it printed and returned.

#include "app/console_scan.h"
#include "platform/machine.h"

#include <sstream>
#include <string>
#include <vector>

namespace vq::test {

struct ConsoleRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline ConsoleRun RunConsole(Machine& machine, const std::vector<std::string>& args,
                             bool progress = false) {
    std::ostringstream out;
    std::ostringstream err;
    ConsoleRun result;
    result.code = RunConsoleScan(machine, args, out, err, progress);
    result.out = out.str();
    result.err = err.str();
    return result;
}

} // namespace vq::test
