// The update list as the server sends it, with the installed database's
// first line before a 0x01 byte (without the byte, the input is both).

#include "app/update_list.h"
#include "fuzz_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // For "A\x01B", current is "A" and text is "B".
    const std::size_t split = input.find('\x01');
    const std::string_view current =
        split == std::string_view::npos ? input : input.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? input : input.substr(split + 1);

    const vq::UpdateList list = vq::ParseUpdateList(text);
    // Every parsed field is a single line found verbatim in the list's text.
    for (const std::string* line : {&list.marker, &list.databaseLine, &list.programVersion,
                                    &list.sendLogFlag, &list.partialBaseText}) {
        FUZZ_CHECK(line->find('\n') == std::string::npos);
        FUZZ_CHECK(text.find(*line) != std::string_view::npos);
    }
    // std::min keeps the start within text, because substr throws when it starts past the end.
    const std::string_view rest = text.substr(std::min(text.size(), vq::UpdateListMarker.size()));
    // The list is valid only when the marker is its whole first line, followed by nothing, a lone
    // "\r", "\n" or "\r\n"; the marker followed by "x" is invalid.
    const bool marked =
        text.starts_with(vq::UpdateListMarker) &&
        (rest.empty() || rest == "\r" || rest.starts_with("\n") || rest.starts_with("\r\n"));
    FUZZ_CHECK(list.valid() == marked);
    // Log upload is wanted only for the flag text "1" exactly.
    FUZZ_CHECK(list.logUploadWanted() == (list.sendLogFlag == "1"));

    const std::int32_t installed = vq::UpdateNumberOf(current);
    // Without ", Upd " in the installed line, its update number is 0.
    if (current.find(", Upd ") == std::string_view::npos) FUZZ_CHECK(installed == 0);

    const vq::DatabaseUpdatePlan plan = vq::PlanDatabaseUpdate(current, list);
    // A partial plan needs a nonzero base no higher than the installed number. It starts at
    // installed + 1, computed in 64 bits so that INT32_MAX cannot overflow, and it ends at the
    // list line's number. For installed 12, base 10 and a list number of 14, first is 13 and last
    // is 14.
    if (plan.partial) {
        const auto base = vq::DecimalNumber(list.partialBaseText);
        FUZZ_CHECK(base && *base != 0 && *base <= installed);
        FUZZ_CHECK(installed != 0 && plan.first == std::int64_t{installed} + 1);
        FUZZ_CHECK(plan.last == vq::UpdateNumberOf(list.databaseLine));
        FUZZ_CHECK(plan.last != 0 && plan.last != installed);
    } else {
        // Any plan that is not partial has both bounds zero.
        FUZZ_CHECK(plan.first == 0 && plan.last == 0);
    }
    return 0;
}
