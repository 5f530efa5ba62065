#pragma once
// Keyboard filter drivers: the names after the first one (the class driver)
// in the "UpperFilters" list of the keyboard device class, with the driver
// file behind each, and their removal from that list.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class Machine;

inline constexpr const char* KeyboardClassKey =
    "SYSTEM\\CurrentControlSet\\Control\\Class\\{4D36E96B-E325-11CE-BFC1-08002BE10318}";
inline constexpr const char* UpperFiltersValue = "UpperFilters";
inline constexpr const char* NoKeyboardFilterText = "No Keyboard Filter driver found!";
inline constexpr const char* DriverFileNotFound = "File not found";
// The most the list may hold, its closing NULs included.
inline constexpr std::size_t UpperFiltersLimit = 260;

// A multi-string's bytes as stored (each name followed by NUL, then a
// closing NUL) split into its names, up to the first empty one. Nothing
// when the bytes exceed the limit.
std::optional<std::vector<std::string>> upperFilterNames(std::string_view stored);

struct KeyboardFilter {
    std::string name;       // trimmed
    std::string driverFile; // or DriverFileNotFound
    bool operator==(const KeyboardFilter&) const = default;
};

// The new list after removing `name` from a list that starts with the class
// driver: the first name always stays as stored; later names are kept
// trimmed, and those equal to `name` (case-sensitive) or blank go.
std::vector<std::string> upperFiltersWithout(const std::vector<std::string>& names,
                                             const std::string& name);

class KeyboardFilters {
  public:
    explicit KeyboardFilters(Machine& machine) : machine_(machine) {}

    // Reads the list afresh; an unreadable key or value gives no filters.
    void load();
    const std::vector<KeyboardFilter>& filters() const { return filters_; }

    // What the list would become without the filter, or nothing when the key
    // cannot be opened for writing (the user is then not asked).
    std::optional<std::vector<std::string>> removalPlan(std::size_t index);
    // Writes the planned list, reads it again and, when the filter is gone
    // from it, renames its driver file to the same name plus ".del". False
    // when the filter is still listed afterwards.
    bool remove(std::size_t index, const std::vector<std::string>& plan);

  private:
    std::optional<std::vector<std::string>> readNames();
    std::string driverFile(const std::string& name);

    Machine& machine_;
    std::vector<KeyboardFilter> filters_;
};

} // namespace vq
