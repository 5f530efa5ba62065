#pragma once
// Range targets of the database: a file name with "??" names a series of
// files, e.g. "abc??a1?f9?.exe" stands for abca1.exe ... abce8.exe (letters
// from a up to but not including f, numbers from 1 up to but not including 9).

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vq {

// A hostile line could ask for billions of names ("x??a0?z99999999?"); a
// range stops after this many, far more than any real series.
inline constexpr std::size_t MaxRangeNames = 10000;

// The file name carries a range ("??").
bool HasNameRange(std::string_view fileName);

// Calls `onName` with each name of the range, in order, until it returns
// false or MaxRangeNames names were given. A name without "??" gives
// nothing. Returns false when `onName` stopped the series.
bool GenerateRangeNames(const std::string& fileName,
                        const std::function<bool(const std::string& name)>& onName);

} // namespace vq
