#pragma once
// Runs a command of the Linux host (hivex's tools, for instance) for a test:
// what it printed on its output, and whether it ended well. Its error stream
// is dropped.

#include <cstdio>
#include <string>

struct ToolRun {
    bool ok = false;
    std::string out;
};

inline ToolRun RunTool(const std::string& command) {
    ToolRun result;
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return result;
    char chunk[4096];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        result.out.append(chunk, got);
    result.ok = ::pclose(pipe) == 0;
    return result;
}
