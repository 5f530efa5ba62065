/*
 * Replaces "%NAME%" references by giving expandPercentVariables a lookup that asks SystemInfo for
 * each variable.
 */
#include "engine/environment_text.h"

#include "base/percent_variables.h"
#include "platform/system_info.h"

namespace vq {

std::string expandEnvironmentText(SystemInfo& info, const std::string& text) {
    return expandPercentVariables(
        text, [&](const std::string& name) { return info.environmentVariable(name).optional(); });
}

} // namespace vq
