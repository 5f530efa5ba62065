#pragma once
// Service commands run on a row of a service list, as both service lists do
// them. A command that can break Windows (a boot-critical service, or one
// that running services depend on) asks first. The requests and the waits
// run on a worker thread: the window stays responsive, the row shows the
// service pending meanwhile and, when done, the state the service is really
// in; a refused or failed request shows the system's text for its error.

#include "platform/services.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vq {

class ListView;
class Machine;
class Ui;

// Sub-items of a service row.
inline constexpr std::size_t ServicePathColumn = 0;
inline constexpr std::size_t ServiceStatusColumn = 1;
inline constexpr std::size_t ServiceStartTypeColumn = 2;
inline constexpr std::size_t ServiceKeyColumn = 3;

enum class ServiceCommand { Start, Stop, Restart };

// The words a list shows (the main window takes the first two from its
// message table).
struct ServiceWords {
    std::string running = "Running";
    std::string stopped = "Stopped";
    std::string questionCaption = "Question";
};

// What a stop or a disable would put at risk: the answer of the system.
struct ServiceRisk {
    bool bootCritical = false;                         // error control severe or critical
    std::vector<ServiceStatusEntry> runningDependents; // in the order they must stop
    bool any() const { return bootCritical || !runningDependents.empty(); }
};
ServiceRisk serviceRisk(Services& services, const std::string& keyName);

// The question asked before `command` (Stop or Restart) or, with
// `disabling`, before the start type Disabled.
std::string serviceRiskQuestion(const std::string& displayName, const ServiceRisk& risk,
                                ServiceCommand command, bool disabling);

// The Status text of a state as read after a command ("Unknown": unread).
std::string serviceStateText(std::optional<ServiceState> state, const ServiceWords& words);

class ServiceRowActions {
  public:
    // `showStatus` shows a line of text to the user (a status bar); "" clears it.
    ServiceRowActions(Machine& machine, Ui& ui, ListView& list,
                      std::function<void(const std::string&)> showStatus);
    // Waits for a command still running (its wait gives up at once).
    ~ServiceRowActions();
    ServiceRowActions(const ServiceRowActions&) = delete;
    ServiceRowActions& operator=(const ServiceRowActions&) = delete;

    // While a command runs, a second one on the same list is refused.
    bool busy() const { return busy_; }

    // Runs the command on the service named by the row's hidden key column;
    // false when nothing was sent (busy, no such row or key, or the user
    // answered No). OnDone follows a command that was sent, once the rows
    // show its outcome.
    bool run(std::size_t row, ServiceCommand command, const ServiceWords& words);
    // The same for the start type; Disabled asks first as a stop does.
    bool setStartType(std::size_t row, StartType type, const ServiceWords& words);

    std::function<void()> OnDone;

    struct Shared;

  private:
    struct Step {
        enum Kind { Start, Stop, Configure } kind = Start;
        std::string key;
        StartType type = StartType::Manual;
    };
    struct Outcome;
    // Asks when the command puts Windows at risk; false: the user said No.
    bool confirm(std::size_t row, const std::string& key, ServiceCommand command, bool disabling,
                 const ServiceWords& words, ServiceRisk& risk);
    void launch(std::vector<Step> steps, std::vector<std::string> keys, bool startType,
                const ServiceWords& words);
    void showPending(const std::string& key, const std::string& text);
    void finish(const Outcome& outcome);

    Machine& machine_;
    Ui& ui_;
    ListView& list_;
    std::function<void(const std::string&)> showStatus_;
    bool busy_ = false;
    ServiceWords words_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
};

} // namespace vq
