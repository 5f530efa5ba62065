#include "engine/environment_text.h"

#include "platform/system_info.h"

#include <algorithm>

namespace vq {

std::string expandEnvironmentText(SystemInfo& info, const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('%', at);
        const std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
        if (close == std::string::npos) break;
        out += text.substr(at, open - at);
        auto value = info.environmentVariable(text.substr(open + 1, close - open - 1));
        out += value ? *value : text.substr(open, close - open + 1);
        at = close + 1;
    }
    return out + text.substr(std::min(at, text.size()));
}

} // namespace vq
