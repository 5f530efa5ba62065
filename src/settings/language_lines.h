#pragma once
// The line reader over a deciphered language text. A line is at most 255
// bytes and ends at its CR (the LF after it is skipped). The last line of
// the data is never delivered: a read that reaches the end gives "_end"
// instead, and so does every read after it.

#include <cstddef>
#include <string>
#include <utility>

namespace vq {

inline constexpr const char* LanguageBeginLine = "begin():";
inline constexpr const char* LanguageEndLine = "_end";
inline constexpr std::size_t LanguageLineLimit = 255;

class LanguageLineReader {
  public:
    explicit LanguageLineReader(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string ReadLanguageLine();
    // The data is used up: every further read gives "_end".
    bool ended() const { return position_ >= bytes_.size(); }
    // Reads until the line "begin():"; false when "_end" came first.
    bool skipToBegin();

  private:
    std::string bytes_;
    std::size_t position_ = 0;
};

} // namespace vq
