#pragma once
// Rows of the service lists: "Name", "Path", "Status", "StartupType" and,
// not shown, the key name that every control request uses.

#include "system/service_list.h"
#include "ui/list_view.h"

#include <string>
#include <vector>

namespace vq {

// Icons of the Runtime & Process Manager's list; the main window's copy has none.
inline constexpr int ServiceIcon = 3;
inline constexpr int NonMicrosoftServiceIcon = 6;

enum class ServiceIcons { None, ByMaker };

// The four columns of a service list, wide enough for their headers and the
// usual display names.
void addServiceColumns(ListView& list);

// One row per service, sorted by caption as the sorted list shows them. A
// listing that failed gives one placeholder row with an empty caption and
// `listFailedText` (the main window takes it from its message table).
std::vector<ListRow> serviceRows(ServiceListing listing, const std::vector<ServiceRecord>& services,
                                 ServiceIcons icons,
                                 const std::string& listFailedText = "Can not get Service List!");

} // namespace vq
