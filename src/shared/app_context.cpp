/*
 * Holds the shared references and the program folder, normalised once so programFile can append
 * plain names.
 */
#include "shared/app_context.h"

#include "base/ansi_text.h"

namespace vq {

AppContext::AppContext(Machine& machine, Ui& ui, std::string programFolder)
    : machine(machine), ui(ui),
      programFolder_(programFolder.empty() ? std::string()
                                           : includeTrailingBackslash(programFolder)) {}

std::string AppContext::programFile(std::string_view name) const {
    return programFolder_ + std::string(name);
}

} // namespace vq
