#pragma once
// Which of the report manager's four pop-up menus its list offers.

#include <string>
#include <vector>

namespace vq {

enum class ReportMenu { General, Process, Registry, Service };

// After a row's selection changed: the menu of that row's kind ("Proc",
// "RegStartup", "Service"; the general menu for any other).
ReportMenu menuForRow(const std::string& kind);

// After a click on the list, from the kinds of the checked rows in list
// order: a "Proc" row turns to the process menu, unless the registry menu
// stands (then back to the general one); a "RegStartup" row likewise turns
// to the registry menu unless the process menu stands; any other kind ends
// in the general menu. So Proc, RegStartup, Proc gives the process menu.
ReportMenu menuForCheckedRows(const std::vector<std::string>& checkedKinds);

} // namespace vq
