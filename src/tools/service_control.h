#pragma once
// Starting, stopping and reconfiguring one service from the service lists,
// and which commands the Runtime & Process Manager offers for a row.

#include "platform/services.h"
#include "ui/list_view.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vq {

class Machine;

// A service still pending after this long is given up on: one that never
// settles would otherwise hold the window for good.
inline constexpr std::uint32_t ServiceWaitLimitMs = 30000;
inline constexpr std::uint32_t ServiceWaitPollMs = 100;

// The service the Runtime & Process Manager never lets the user control.
inline constexpr const char* ProtectedServiceCaption = "Tolvarin";

// True when the service ends Running / Stopped within the time limit.
// `betweenPolls` runs while waiting (a window passes its message pump).
bool ServiceStart(Machine& machine, const std::string& keyName,
                  const std::function<void()>& betweenPolls);
bool ServiceStop(Machine& machine, const std::string& keyName,
                 const std::function<void()>& betweenPolls);
bool ServiceSetStartType(Machine& machine, const std::string& keyName, StartType type);

struct ServiceCommands {
    bool start = false;
    bool stop = false;
    bool restart = false;
    bool startupMode = false;
    bool operator==(const ServiceCommands&) const = default;
};

// The commands for a row of a service list (nullptr: none selected): a row
// that could not be read, a disabled service and the protected one cannot
// be started or stopped; the protected one cannot be reconfigured either.
ServiceCommands serviceCommandsFor(const ListRow* row);

// The file whose property sheet a double click shows: the path without an
// opening quote, cut at the closing one, else after ".exe", else at the
// first blank.
std::string servicePropertiesFile(const std::string& binaryPath);

} // namespace vq
