#pragma once
// The bytes the quarantine coding's known answers were made from
// (tests/tools/quarantine_coding_answers.py makes the same pattern).

#include <cstddef>
#include <string>

inline std::string QuarantinePattern(std::size_t size) {
    std::string data;
    for (std::size_t i = 0; i < size; ++i)
        data += static_cast<char>(i * 7 + i / 256);
    return data;
}
