/*
 * Hands one service's start, stop or start-type change to the machine's service layer and turns
 * the result into a bool, and decides from a service-list row which commands the window offers.
 * Start and stop share the wait built by waitOn.
 */
#include "tools/service_control.h"

#include "system/service_list.h"

#include "base/ansi_text.h"
#include "platform/machine.h"

namespace vq {

namespace {

// The wait carries the 30 s limit and 100 ms poll, with no stop check, so only the time limit or
// the service settling ends it here.
ServiceWait waitOn(Machine& machine, const std::function<void()>& betweenPolls) {
    return ServiceWait{machine.clock(), ServiceWaitLimitMs, ServiceWaitPollMs, betweenPolls, {}};
}

} // namespace

bool ServiceStart(Machine& machine, const std::string& keyName,
                  const std::function<void()>& betweenPolls) {
    return machine.services().start(keyName, waitOn(machine, betweenPolls)).ok();
}

bool ServiceStop(Machine& machine, const std::string& keyName,
                 const std::function<void()>& betweenPolls) {
    return machine.services().stop(keyName, waitOn(machine, betweenPolls)).ok();
}

bool ServiceSetStartType(Machine& machine, const std::string& keyName, StartType type) {
    return machine.services().setStartType(keyName, type).ok();
}

ServiceCommands serviceCommandsFor(const ListRow* row) {
    // A row without a status sub-item offers nothing. Example: status "Stopped", start type
    // "Manual" gives start and startupMode only.
    if (row == nullptr || row->subItems.size() < 2) return {};
    const bool isProtected = row->caption == ProtectedServiceCaption;
    const std::string startType = row->subItems.size() > 2 ? row->subItems[2] : "";
    ServiceCommands commands;
    if (startType != "Disabled" && !isProtected) {
        const bool running = row->subItems[1] == "Running";
        commands.start = !running;
        commands.stop = running;
        commands.restart = running;
    }
    commands.startupMode = !isProtected;
    return commands;
}

std::string servicePropertiesFile(const std::string& binaryPath) {
    return ServiceProgramPart(binaryPath, false);
}

} // namespace vq
