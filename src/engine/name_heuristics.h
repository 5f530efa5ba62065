#pragma once
// Heuristics for files the database does not name: file names that look
// randomly generated, and programs that start by themselves from a user's
// profile.

#include <string>
#include <string_view>
#include <vector>

namespace vq {

// The engine's letter order: q stands after s.
inline constexpr std::string_view EngineAlphabet = "abcdefghijklmnoprsqtuvwxyz";

// 1-based place of `c` in EngineAlphabet; 0 when absent (capitals included).
int LetterIndex(char c);

// True for a name (any case) with a run of three equal characters, or with
// two different characters that each occur doubled ("xaaay", "aabb"; not
// "aaxaa").
bool HasRepeatedLetters(const std::string& name);

// True when the file name of `path` looks generated: repeated letters, all
// digits, a digit first and a letter later, or a letter first and more than
// two digits. Files under `programFilesFolder` (with or without " (x86)")
// and names holding a known harmless word are never random.
bool IsRandomName(const std::string& path, const std::string& programFilesFolder);

// The registry autostarts ("Clsid " and "RegRun " lines) of a snapshot whose
// file names look random, or that start below `profilesRoot` (the folder
// holding the users' profiles, with its trailing "\") without a harmless
// word in their path: a ";"-terminated list of lower-case paths, in
// snapshot order.
std::string SuspiciousAutostarts(const std::vector<std::string>& snapshot,
                                 const std::string& profilesRoot,
                                 const std::string& programFilesFolder);

} // namespace vq
