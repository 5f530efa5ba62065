#pragma once
// The user-visible message texts by index. Filled with the English defaults
// before any window exists; a language file later replaces entries 0..179
// and, through its added lines, the program's own entries from 199 on.
// Code names the entries with the Msg:: names of engine/message_ids.h.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vq {

class MessageTable {
  public:
    static constexpr std::size_t Size = 200;

    // Out-of-range indices throw std::out_of_range rather than read past the table.
    const std::string& operator[](std::size_t index) const { return entries_.at(index); }
    std::string& operator[](std::size_t index) { return entries_.at(index); }
    std::size_t size() const { return Size; }

  private:
    std::array<std::string, Size> entries_{};
};

// Assigns every default text; 169 and the unused slots stay empty.
void InitMessageTable(MessageTable& table);

// The English default of entry `index` ("" for unassigned or out-of-range).
std::string_view defaultMessage(std::size_t index);

// Entries from here on are texts this program shows beyond the 199 that
// every language file is laid out for.
inline constexpr std::size_t FirstAddedMessage = 199;

// The order in which a language file's lines fill the table (179 entries).
// Entries 180..198 are not in it and keep their defaults in every language.
inline constexpr std::size_t MessageReadingOrderSize = 179;
extern const std::array<std::size_t, MessageReadingOrderSize> MessageReadingOrder;

} // namespace vq
