/*
 * Replaces each %name% pair with the lookup's value, scanning left to right; a '%' with no closing
 * partner and everything after it are copied as they are.
 */
#include "base/percent_variables.h"

namespace vq {

std::string
expandPercentVariables(std::string_view text,
                       const std::function<std::optional<std::string>(const std::string&)>& lookup,
                       std::size_t maxLength) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('%', at);
        const std::size_t close = open == std::string_view::npos ? open : text.find('%', open + 1);
        if (close == std::string_view::npos) break;
        out.append(text.substr(at, open - at));
        const std::string_view reference = text.substr(open, close - open + 1);
        auto value = close > open + 1 ? lookup(std::string(text.substr(open + 1, close - open - 1)))
                                      : std::nullopt;
        // A value goes in only if the output stays within maxLength, tested so the subtraction
        // cannot wrap. Otherwise, or for "%%" or an unknown name, the reference stays literally;
        // e.g. "%A%B%" looks up A and keeps "B%".
        if (value && value->size() <= maxLength && out.size() <= maxLength - value->size())
            out += *value;
        else
            out.append(reference);
        at = close + 1;
    }
    if (at < text.size()) out.append(text.substr(at));
    return out;
}

} // namespace vq
