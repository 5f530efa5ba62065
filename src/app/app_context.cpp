/*
 * Owns the application's windows and keeps the user interface's form list in step with them: each
 * kept window is registered before it is stored, and the destructor unregisters them newest first
 * before the unique pointers free them.
 */
#include "app/app_context.h"

#include "base/ansi_text.h"
#include "ui/form.h"
#include "ui/ui.h"

namespace vq {

AppContext::AppContext(Machine& machine, Ui& ui, std::string programFolder)
    : machine(machine), ui(ui),
      programFolder_(programFolder.empty() ? std::string()
                                           : includeTrailingBackslash(programFolder)) {}

AppContext::~AppContext() {
    // The backend must not keep a window it outlives.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
        ui.removeForm(**it);
}

std::string AppContext::programFile(std::string_view name) const {
    return programFolder_ + std::string(name);
}

void AppContext::keep(std::unique_ptr<Form> window) {
    ui.addForm(*window);
    windows_.push_back(std::move(window));
}

std::vector<Form*> AppContext::windows() const {
    std::vector<Form*> result;
    for (const auto& window : windows_)
        result.push_back(window.get());
    return result;
}

} // namespace vq
