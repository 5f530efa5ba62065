/*
 * Runs a service command chosen on a list row on one worker thread and writes the results back
 * into the list on the UI thread. run and setStartType check the row, ask a Yes/No question when
 * the service is boot critical or has running dependents, then hand launch an ordered list of
 * steps. The worker performs the steps, stops at the first failure, reads every touched service
 * again and posts the outcome. finish fills the status and start-type cells and the status text,
 * and clears busy_. Rows are found again by key name, since the list may change meanwhile.
 */
#include "tools/service_list_actions.h"

#include "platform/machine.h"
#include "system/service_list.h"
#include "tools/service_control.h"
#include "ui/list_view.h"
#include "ui/ui.h"

#include <atomic>
#include <utility>

namespace vq {

// Held by both the object and its worker through shared_ptr, so callbacks posted after the object
// is gone still find it and see a null owner.
struct ServiceRowActions::Shared {
    ServiceRowActions* owner = nullptr; // the UI thread's; nullptr once it is gone
    std::atomic<bool> closing{false};   // read by the worker between polls
};

// Built on the worker thread and read only by finish, after it is posted to the UI thread.
struct ServiceRowActions::Outcome {
    std::string errorText; // "" when every step succeeded
    // Every service the command touched, read again afterwards.
    std::vector<std::pair<std::string, std::optional<ServiceState>>> states;
    std::optional<StartType> startType; // for a start-type change, read again
    std::string configuredKey;
};

namespace {

// Where the service's row is now: the list may have been reloaded while the
// service worked, so the row is found again by its key name.
std::size_t rowOfKey(const ListView& list, const std::string& key) {
    for (std::size_t i = 0; i < list.rowCount(); ++i)
        if (list.subItem(i, ServiceKeyColumn) == key) return i;
    // rowCount() means not found; every caller compares against it.
    return list.rowCount();
}

} // namespace

// Boot critical means error control Severe or Critical; a failed config read leaves it false.
ServiceRisk serviceRisk(Services& services, const std::string& keyName) {
    ServiceRisk risk;
    if (auto config = services.config(keyName))
        risk.bootCritical = config->errorControl == ServiceErrorControl::Severe ||
                            config->errorControl == ServiceErrorControl::Critical;
    // Unreadable dependents are not guessed at: a stop the system then
    // refuses shows its reason.
    if (auto dependents = services.dependents(keyName, true))
        risk.runningDependents = std::move(*dependents);
    return risk;
}

std::string serviceRiskQuestion(const std::string& displayName, const ServiceRisk& risk,
                                ServiceCommand command, bool disabling) {
    const std::string name = "\"" + displayName + "\"";
    std::string text;
    // Example: a boot-critical service with one running dependent gets the boot line, the
    // dependents heading, one indented name (display name, else key name), a blank line and the
    // question.
    if (risk.bootCritical) text += "Windows needs the service " + name + " to start.\r\n";
    if (!risk.runningDependents.empty()) {
        text += "These running services depend on " + name;
        text += disabling ? ":\r\n" : " and will be stopped first:\r\n";
        for (const ServiceStatusEntry& d : risk.runningDependents)
            text += "    " + (d.displayName.empty() ? d.keyName : d.displayName) + "\r\n";
    }
    text += "\r\n";
    if (disabling)
        text += "Do you want to disable " + name + " anyway?";
    else if (command == ServiceCommand::Restart)
        text += "Do you want to restart " + name + " anyway?";
    else
        text += "Do you want to stop " + name + " anyway?";
    return text;
}

// Running and Stopped use the caller's words, the two pending states fixed texts, and any other
// state serviceStatusText.
std::string serviceStateText(std::optional<ServiceState> state, const ServiceWords& words) {
    if (!state) return "Unknown";
    switch (*state) {
    case ServiceState::Running:
        return words.running;
    case ServiceState::Stopped:
        return words.stopped;
    case ServiceState::StartPending:
        return "Starting...";
    case ServiceState::StopPending:
        return "Stopping...";
    default:
        return serviceStatusText(state);
    }
}

ServiceRowActions::ServiceRowActions(Machine& machine, Ui& ui, ListView& list,
                                     std::function<void(const std::string&)> showStatus)
    : machine_(machine), ui_(ui), list_(list), showStatus_(std::move(showStatus)),
      shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
}

// owner is cleared first so posted callbacks do nothing; closing lets the worker's wait give up,
// so the join need not sit out the wait limit.
ServiceRowActions::~ServiceRowActions() {
    shared_->owner = nullptr;
    shared_->closing = true;
    if (worker_.joinable()) worker_.join();
}

bool ServiceRowActions::confirm(std::size_t row, const std::string& key, ServiceCommand command,
                                bool disabling, const ServiceWords& words, ServiceRisk& risk) {
    risk = serviceRisk(machine_.services(), key);
    // Without risk no box is shown and the command goes ahead.
    if (!risk.any()) return true;
    MessageBoxOptions box;
    box.text = serviceRiskQuestion(list_.row(row).caption, risk, command, disabling);
    box.caption = words.questionCaption;
    box.buttons = MsgButtons::YesNo;
    box.icon = MsgIcon::Warning;
    // No is the default button, so Enter does not confirm a risky command.
    box.defaultButton = 2;
    return ui_.messageBox(box) == MsgResult::Yes;
}

bool ServiceRowActions::run(std::size_t row, ServiceCommand command, const ServiceWords& words) {
    // One command at a time: busy_ stays set until finish runs.
    if (busy_ || row >= list_.rowCount()) return false;
    const std::string key = list_.subItem(row, ServiceKeyColumn);
    if (key.empty()) return false;
    ServiceRisk risk;
    std::vector<Step> steps;
    // Only Start skips the question, so its risk stays empty and it starts the key alone. Example:
    // Restart with dependents A, B gives Stop A, Stop B, Stop key, Start key, Start B, Start A.
    if (command != ServiceCommand::Start) {
        if (!confirm(row, key, command, false, words, risk)) return false;
        // As the system's own console does: the dependents first, then the service.
        for (const ServiceStatusEntry& d : risk.runningDependents)
            steps.push_back({Step::Stop, d.keyName});
        steps.push_back({Step::Stop, key});
    }
    if (command != ServiceCommand::Stop) {
        steps.push_back({Step::Start, key});
        // A restart brings back what it stopped, the nearest dependents first.
        for (auto d = risk.runningDependents.rbegin(); d != risk.runningDependents.rend(); ++d)
            steps.push_back({Step::Start, d->keyName});
    }
    // The row's own key comes first: launch and the worker treat keys.front() as the configured
    // service.
    std::vector<std::string> keys{key};
    for (const ServiceStatusEntry& d : risk.runningDependents)
        keys.push_back(d.keyName);
    launch(std::move(steps), std::move(keys), false, words);
    return true;
}

bool ServiceRowActions::setStartType(std::size_t row, StartType type, const ServiceWords& words) {
    if (busy_ || row >= list_.rowCount()) return false;
    const std::string key = list_.subItem(row, ServiceKeyColumn);
    if (key.empty()) return false;
    ServiceRisk risk;
    // Only disabling asks, with the stop question's risk check and disabling wording; its
    // dependents are listed but not stopped.
    if (type == StartType::Disabled && !confirm(row, key, ServiceCommand::Stop, true, words, risk))
        return false;
    launch({{Step::Configure, key, type}}, {key}, true, words);
    return true;
}

void ServiceRowActions::launch(std::vector<Step> steps, std::vector<std::string> keys,
                               bool startType, const ServiceWords& words) {
    busy_ = true;
    words_ = words;
    showStatus_("");
    // The start-type cell is blanked until finish writes back the type read after the change.
    if (startType) {
        if (const std::size_t at = rowOfKey(list_, keys.front()); at < list_.rowCount())
            list_.setSubItem(at, ServiceStartTypeColumn, "");
    }
    // A finished worker has posted its last event: joining it is quick.
    if (worker_.joinable()) worker_.join();
    // The worker copies the shared state and references instead of capturing this; the
    // destructor's join keeps machine and ui valid while it runs.
    std::shared_ptr<Shared> shared = shared_;
    Machine& machine = machine_;
    Ui& ui = ui_;
    worker_ = std::thread([steps = std::move(steps), keys = std::move(keys), startType, shared,
                           &machine, &ui] {
        Services& services = machine.services();
        // No between-polls callback here; the stop check is the closing flag.
        ServiceWait wait{machine.clock(), ServiceWaitLimitMs, ServiceWaitPollMs, {}, [shared] {
                             return shared->closing.load();
                         }};
        std::optional<std::uint32_t> failed;
        for (const Step& step : steps) {
            if (step.kind != Step::Configure) {
                const char* pending = step.kind == Step::Stop ? "Stopping..." : "Starting...";
                // The pending text is posted rather than set, so the list is changed only on the
                // UI thread.
                ui.post([shared, key = step.key, pending] {
                    if (shared->owner) shared->owner->showPending(key, pending);
                });
            }
            Status done = step.kind == Step::Start  ? services.start(step.key, wait)
                          : step.kind == Step::Stop ? services.stop(step.key, wait)
                                                    : services.setStartType(step.key, step.type);
            // The first failure ends the run; later steps, such as restarting stopped dependents,
            // are skipped.
            if (!done) {
                failed = done.error();
                break;
            }
        }
        Outcome outcome;
        // Every key is read again even after a failure, so the list shows the real state; a failed
        // read shows as Unknown.
        for (const std::string& key : keys)
            outcome.states.emplace_back(key, services.state(key).optional());
        if (startType) {
            outcome.configuredKey = keys.front();
            if (auto config = services.config(keys.front())) outcome.startType = config->startType;
        }
        if (failed) {
            outcome.errorText = machine.systemInfo().errorText(*failed);
            // When the system has no text for the code, "Error " and the number are shown.
            if (outcome.errorText.empty()) outcome.errorText = "Error " + std::to_string(*failed);
        }
        ui.post([shared, outcome = std::move(outcome)] {
            if (shared->owner) shared->owner->finish(outcome);
        });
    });
}

void ServiceRowActions::showPending(const std::string& key, const std::string& text) {
    if (const std::size_t at = rowOfKey(list_, key); at < list_.rowCount())
        list_.setSubItem(at, ServiceStatusColumn, text);
}

void ServiceRowActions::finish(const Outcome& outcome) {
    for (const auto& [key, state] : outcome.states) {
        const std::size_t at = rowOfKey(list_, key);
        // Rows with too few sub-items keep their status cell.
        if (at < list_.rowCount() && list_.row(at).subItems.size() > ServiceStatusColumn)
            list_.setSubItem(at, ServiceStatusColumn, serviceStateText(state, words_));
    }
    if (!outcome.configuredKey.empty()) {
        const std::size_t at = rowOfKey(list_, outcome.configuredKey);
        if (at < list_.rowCount())
            list_.setSubItem(at, ServiceStartTypeColumn,
                             outcome.startType ? serviceStartTypeText(*outcome.startType)
                                               : "Unknown");
    }
    // On success the empty text clears the status line.
    showStatus_(outcome.errorText);
    busy_ = false;
    // busy_ is cleared before OnDone, so its handler may start the next command.
    if (OnDone) OnDone();
}

} // namespace vq
