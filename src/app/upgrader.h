#pragma once
// The upgrader role: the program started as "vlqxt.exe" copies its own file
// over "velqora.exe" beside it, starts that and ends. The old program may
// still be ending (it tells the user "upgraded" once the upgrader runs and
// quits when the box is answered), so the copy is tried again after a
// pause, for up to two minutes; each try replaces the file whole or not at
// all.

#include <cstdint>
#include <string>

namespace vq {

class Machine;

inline constexpr const char* ProgramFileName = "velqora.exe";
inline constexpr int UpgraderAttempts = 600;
inline constexpr std::uint32_t UpgraderPauseMs = 200;

struct UpgraderResult {
    bool copied = false;
    int attempts = 0;
};

// `exePath`: the running upgrader's own file. Starts "velqora.exe" in any
// case (the old one when the copy never went through).
UpgraderResult RunUpgrader(Machine& machine, const std::string& exePath);

} // namespace vq
