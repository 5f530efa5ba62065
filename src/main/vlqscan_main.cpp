// vlqscan.exe: the console scanner on the real machine.

#include "app/console_scan.h"
#include "platform/win32/win32_machine.h"

#include <windows.h>

#include <io.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    vq::Win32Machine machine;
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Progress only for a person watching; a pipe or file gets none.
    const bool terminal = _isatty(_fileno(stderr)) != 0;
    return vq::RunConsoleScan(machine, args, std::cout, std::cerr, terminal);
}
