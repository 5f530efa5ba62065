#pragma once
// Rows of the keyboard filter list ("Name", "Path") and of the System.ini
// and Win.ini lists ("Item").

#include "system/ini_autostarts.h"
#include "system/keyboard_filters.h"
#include "ui/list_view.h"

#include <vector>

namespace vq {

// One placeholder row without sub-items when there are none.
std::vector<ListRow> keyboardFilterRows(const std::vector<KeyboardFilter>& filters);
// Ticked rows for active lines; one placeholder row when there are none.
std::vector<ListRow> iniRows(const std::vector<IniAutostart>& lines);

} // namespace vq
