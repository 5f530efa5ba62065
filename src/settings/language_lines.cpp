#include "settings/language_lines.h"

#include <algorithm>

namespace vq {

std::string LanguageLineReader::ReadLanguageLine() {
    if (position_ >= bytes_.size()) return LanguageEndLine;
    const std::size_t take = std::min(LanguageLineLimit, bytes_.size() - position_);
    const std::string chunk = bytes_.substr(position_, take);
    const std::size_t cr = chunk.find('\r');
    std::string line = chunk.substr(0, cr);
    // Past the CR and the LF after it; a line of 255 bytes without a CR goes
    // on with the byte after it.
    position_ += cr == std::string::npos ? take : cr + 2;
    if (position_ >= bytes_.size()) return LanguageEndLine;
    return line;
}

bool LanguageLineReader::skipToBegin() {
    // Every read moves on by at least one byte.
    for (std::size_t guard = 0; guard <= bytes_.size(); ++guard) {
        const std::string line = ReadLanguageLine();
        if (line == LanguageEndLine) return false;
        if (line == LanguageBeginLine) return true;
    }
    return false;
}

} // namespace vq
