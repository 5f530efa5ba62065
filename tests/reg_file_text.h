#pragma once
// What a ".reg" backup holds on disk, for tests to compare with: regedit's
// version 5 header and the given lines, as UTF-16 little-endian with its
// byte order mark. The lines are ASCII, so each byte just gains a zero byte.

#include <string>
#include <string_view>

inline std::string WidenAscii(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

inline std::string RegFileText(std::string_view lines) {
    return "\xff\xfe" + WidenAscii("Windows Registry Editor Version 5.00\r\n\r\n") +
           WidenAscii(lines);
}
