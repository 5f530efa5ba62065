/*
 * Picks the report manager's pop-up menu, from one row's kind or by folding the checked rows'
 * kinds in list order.
 */
#include "settings/report_menu.h"

namespace vq {

ReportMenu menuForRow(const std::string& kind) {
    if (kind == "Proc") return ReportMenu::Process;
    if (kind == "RegStartup") return ReportMenu::Registry;
    if (kind == "Service") return ReportMenu::Service;
    return ReportMenu::General;
}

ReportMenu menuForCheckedRows(const std::vector<std::string>& checkedKinds) {
    ReportMenu state = ReportMenu::General;
    for (const std::string& kind : checkedKinds) {
        if (kind == "Proc") {
            state = state == ReportMenu::Registry ? ReportMenu::General : ReportMenu::Process;
        } else if (kind == "RegStartup") {
            state = state == ReportMenu::Process ? ReportMenu::General : ReportMenu::Registry;
        } else {
            // Any other kind, "Service" included, ends in the general menu at once, even though a
            // single service row gets the service menu.
            return ReportMenu::General;
        }
    }
    return state;
}

} // namespace vq
