/*
 * Reads the server's update list into fixed fields. It then decides whether a database update goes
 * by increments or whole, using update numbers taken from database date lines.
 */
#include "app/update_list.h"

#include "base/ansi_text.h"

#include <limits>

namespace vq {

namespace {

// The lines the list has; more are ignored.
constexpr int ListLines = 6;

} // namespace

UpdateList ParseUpdateList(std::string_view text) {
    std::string lines[ListLines];
    std::size_t start = 0;
    // Stops after six lines or at the end of the text. A trailing CR LF adds no empty line, and
    // the fourth line is read but stored nowhere.
    for (int i = 0; i < ListLines && start < text.size(); ++i) {
        const std::size_t end = text.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? text.size() : end;
        std::string_view line = text.substr(start, stop - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines[i] = std::string(line);
        start = stop == text.size() ? stop : stop + 1;
    }
    UpdateList list;
    list.marker = lines[0];
    list.databaseLine = lines[1];
    list.programVersion = lines[2];
    list.sendLogFlag = lines[4];
    list.partialBaseText = lines[5];
    return list;
}

std::optional<std::int32_t> DecimalNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The check runs inside the loop, so a long digit string cannot overflow. The bound allows
        // "-2147483648", while "2147483648" is turned away below.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t UpdateNumberOf(std::string_view line) {
    constexpr std::string_view Tag = ", Upd ";
    const std::size_t at = line.find(Tag);
    if (at == std::string_view::npos) return 0;
    // Example: "X, Upd 1.234" leaves "1.234", and removing the dot gives 1234.
    std::string rest = replaceAll(line.substr(at), Tag, "");
    // Only blanks and dots go: any other character makes it no number. A
    // list line's CR never gets here, since the lines are split at CR LF.
    std::string digits;
    for (char c : rest)
        if (c != ' ' && c != '.') digits.push_back(c);
    return DecimalNumber(digits).value_or(0);
}

DatabaseUpdatePlan PlanDatabaseUpdate(std::string_view currentDatabaseLine,
                                      const UpdateList& list) {
    DatabaseUpdatePlan plan;
    if (list.partialBaseText.empty()) return plan;
    const std::int32_t current = UpdateNumberOf(currentDatabaseLine);
    const std::int32_t next = UpdateNumberOf(list.databaseLine);
    const std::int32_t base = DecimalNumber(list.partialBaseText).value_or(0);
    // Example: current 40, next 43 and base 30 give first 41 and last 43. A base of 41 is above
    // current and gives the whole file. first is widened so that adding one to the 32-bit maximum
    // cannot overflow.
    if (current == next || current == 0 || next == 0 || base == 0 || base > current) return plan;
    plan.partial = true;
    plan.first = std::int64_t{current} + 1;
    plan.last = next;
    return plan;
}

} // namespace vq
