#include "tools/service_list_actions.h"

#include "tools/service_control.h"
#include "ui/list_view.h"
#include "ui/ui.h"

namespace vq {

namespace {

// Where the service's row is now: the list may have been reloaded while the
// service worked, so the row is found again by its key name.
std::size_t rowOfKey(const ListView& list, std::size_t hint, const std::string& key) {
    if (hint < list.rowCount() && list.subItem(hint, ServiceKeyColumn) == key) return hint;
    for (std::size_t i = 0; i < list.rowCount(); ++i) {
        if (list.subItem(i, ServiceKeyColumn) == key) return i;
    }
    return list.rowCount();
}

} // namespace

bool ServiceRowActions::onColumn(std::size_t row, std::size_t column,
                                 const std::function<bool()>& work, const std::string& doneText) {
    if (busy_ || row >= list_.rowCount()) return false;
    busy_ = true;
    const std::string key = list_.subItem(row, ServiceKeyColumn);
    const std::string remembered = list_.subItem(row, column);
    list_.setSubItem(row, column, "");
    ui_.setBusyCursor(true);
    list_.setEnabled(false);
    list_.repaint();
    const bool done = !key.empty() && work();
    if (const std::size_t now = rowOfKey(list_, row, key); now < list_.rowCount())
        list_.setSubItem(now, column, done ? doneText : remembered);
    list_.setEnabled(true);
    list_.setFocus();
    ui_.setBusyCursor(false);
    busy_ = false;
    return done;
}

bool ServiceRowActions::run(std::size_t row, ServiceCommand command, const std::string& doneText) {
    if (row >= list_.rowCount()) return false;
    const std::string key = list_.subItem(row, ServiceKeyColumn);
    const auto pump = [this] { ui_.processMessages(); };
    return onColumn(
        row, ServiceStatusColumn,
        [&] {
            return command == ServiceCommand::Start ? ServiceStart(machine_, key, pump)
                                                    : ServiceStop(machine_, key, pump);
        },
        doneText);
}

bool ServiceRowActions::setStartType(std::size_t row, StartType type, const std::string& doneText) {
    if (row >= list_.rowCount()) return false;
    const std::string key = list_.subItem(row, ServiceKeyColumn);
    return onColumn(
        row, ServiceStartTypeColumn, [&] { return ServiceSetStartType(machine_, key, type); },
        doneText);
}

} // namespace vq
