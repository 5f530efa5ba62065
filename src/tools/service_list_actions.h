#pragma once
// Service commands run on a row of a service list, as both service lists do
// them: the row's text blanked while the service works, the list disabled
// under the hourglass, the window kept alive meanwhile, and the new text, or
// the old one back, when it is done.

#include "platform/services.h"

#include <cstddef>
#include <functional>
#include <string>

namespace vq {

class ListView;
class Machine;
class Ui;

// Sub-items of a service row.
inline constexpr std::size_t ServicePathColumn = 0;
inline constexpr std::size_t ServiceStatusColumn = 1;
inline constexpr std::size_t ServiceStartTypeColumn = 2;
inline constexpr std::size_t ServiceKeyColumn = 3;

enum class ServiceCommand { Start, Stop };

class ServiceRowActions {
  public:
    ServiceRowActions(Machine& machine, Ui& ui, ListView& list)
        : machine_(machine), ui_(ui), list_(list) {}

    // While a command waits for its service, the window keeps taking clicks:
    // a second command on the same list is refused then (false).
    bool busy() const { return busy_; }

    // Runs the command on the service named by the row's hidden key column
    // and writes `doneText` into its Status column on success. True on
    // success.
    bool run(std::size_t row, ServiceCommand command, const std::string& doneText);
    // The same for the start type: `doneText` goes into the StartupType column.
    bool setStartType(std::size_t row, StartType type, const std::string& doneText);

  private:
    bool onColumn(std::size_t row, std::size_t column, const std::function<bool()>& work,
                  const std::string& doneText);

    Machine& machine_;
    Ui& ui_;
    ListView& list_;
    bool busy_ = false;
};

} // namespace vq
