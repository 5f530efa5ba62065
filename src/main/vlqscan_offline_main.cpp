// vlqscan on Linux: the console scanner against a Windows installation that
// is not running (rescue_scan.h).

#include "rescue/rescue_scan.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) self = std::filesystem::absolute(argv[0]);
    const bool terminal = ::isatty(STDERR_FILENO) != 0;
    return vq::RunRescueScan(args, self.parent_path().string(), std::cout, std::cerr, terminal);
}
