// vlqdb: the publisher's tool for the threat database, its updates and the
// language files. The work is done in vlqdb_commands.cpp.

#include "vlqdb_commands.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    return vq::vlqdb::RunVlqdb(args, std::cout, std::cerr);
}
