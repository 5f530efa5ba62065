#pragma once
// The update list the server publishes ("list.htm") and the decisions taken
// from it: which database update applies, by increments or whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vq {

inline constexpr std::string_view UpdateListMarker = "Velqora Pro";

struct UpdateList {
    std::string marker;          // line 1
    std::string databaseLine;    // line 2: the first line of the server's database
    std::string programVersion;  // line 3
    std::string sendLogFlag;     // line 5: "1" asks for the log upload
    std::string partialBaseText; // line 6: lowest installed update for increments

    // The first line is the product marker, letter case included.
    bool valid() const { return marker == UpdateListMarker; }
    bool logUploadWanted() const { return sendLogFlag == "1"; }
};

// Lines end in CR LF (a bare LF is taken too); missing lines read as empty.
// Only the first lines are looked at, so a huge list costs no more.
UpdateList ParseUpdateList(std::string_view text);

// A decimal integer with an optional sign and nothing else, within 32 bits.
std::optional<std::int32_t> DecimalNumber(std::string_view text);

// The update number of a database date line: the text from the first
// ", Upd " on, without any ", Upd ", blanks or dots, read as a number; 0 when
// the line has none or the rest is no number (a tab or other control
// character included).
std::int32_t UpdateNumberOf(std::string_view line);

// What a database update fetches: increments first..last (none when
// last < first), or the whole database.
struct DatabaseUpdatePlan {
    bool partial = false;
    std::int64_t first = 0;
    std::int64_t last = 0;
};

// Increments apply when the list names a base, both update numbers and the
// base are non-zero, they differ, and the base is not above the current one.
DatabaseUpdatePlan PlanDatabaseUpdate(std::string_view currentDatabaseLine, const UpdateList& list);

} // namespace vq
