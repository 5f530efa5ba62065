#pragma once
// Builds database texts for the tests: a 33-character header, the given
// lines and the final "_end" line, all ended by CR LF.

#include <initializer_list>
#include <string>
#include <string_view>

namespace vq::test {

inline std::string header33(std::string_view version) {
    std::string header(version);
    header.resize(33, ' ');
    return header;
}

inline std::string databaseText(std::string_view version,
                                std::initializer_list<std::string_view> lines) {
    std::string text = header33(version) + "\r\n";
    for (std::string_view line : lines) {
        text += line;
        text += "\r\n";
    }
    return text + "_end\r\n";
}

} // namespace vq::test
