#pragma once
// FindFirstFile's name matching, for every Files implementation that lists
// folders itself: "*" and "?" without case, with the conversions Windows
// applies first ("*.*" is "*", "*." finds names without an extension, "?"
// before a dot or the end also matches nothing).

#include <string>
#include <string_view>

namespace vq {

class NameMask {
  public:
    explicit NameMask(std::string_view mask);
    bool matches(std::string_view name) const;
    // True when the mask holds "*" or "?".
    bool wild() const { return wild_; }

  private:
    std::string expr_; // the converted mask
    bool wild_;
};

// The name Windows keeps of a path part: trailing dots and spaces dropped.
std::string StripNameEnd(std::string_view name);

} // namespace vq
