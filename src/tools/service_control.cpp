#include "tools/service_control.h"

#include "base/ansi_text.h"
#include "platform/machine.h"

namespace vq {

namespace {

ServiceWait waitOn(Machine& machine, const std::function<void()>& betweenPolls) {
    return ServiceWait{machine.clock(), ServiceWaitLimitMs, ServiceWaitPollMs, betweenPolls};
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
    std::string path = trim(binaryPath);
    if (!path.empty() && path.front() == '"') path = trim(path.substr(1));
    if (const std::size_t quote = path.find('"'); quote != std::string::npos)
        return path.substr(0, quote);
    if (const std::size_t exe = path.find(".exe"); exe != std::string::npos)
        return path.substr(0, exe + 4);
    if (const std::size_t blank = path.find(' '); blank != std::string::npos)
        return path.substr(0, blank);
    return path;
}

} // namespace vq
