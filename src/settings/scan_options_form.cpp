/*
 * Builds the scan-with-options window and keeps its folder list in step with the shared folder
 * overrides. The constructor lays out the menu and controls, wires row selection and the Modify
 * button, then fills the list once. Selecting a row copies its folder into the edit box and
 * remembers the row. Modify then writes the edited folder both into the overrides, keyed by that
 * row, and into the list.
 */
#include "settings/scan_options_form.h"

#include "shared/app_context.h"

#include "platform/machine.h"

#include <cstddef>
#include <initializer_list>
#include <string>

namespace vq {

Toptscan::Toptscan(AppContext& app)
    : Form("optscan", "Scan with Options", 520, 380), MainMenu1(add<MainMenu>("MainMenu1")),
      Scan1(add<MenuItem>("Scan1", "Scan", {}, MainMenu1)),
      Scanforviruses1(add<MenuItem>("Scanforviruses1", "Scan for viruses", {}, Scan1)),
      Scanwithoptions1(add<MenuItem>("Scanwithoptions1", "Scan with options", {}, Scan1)),
      Update1(add<MenuItem>("Update1", "Update", {}, MainMenu1)),
      ProcessManager1(add<MenuItem>("ProcessManager1", "Process Manager", {}, MainMenu1)),
      Servicesmanager1(add<MenuItem>("Servicesmanager1", "Services manager", {}, MainMenu1)),
      Fullreportlog1(add<MenuItem>("Fullreportlog1", "Full report log", {}, MainMenu1)),
      Reports1(add<MenuItem>("Reports1", "Reports", {}, MainMenu1)),
      Reportbug1(add<MenuItem>("Reportbug1", "Report bug", {}, Reports1)),
      Reportvirus1(add<MenuItem>("Reportvirus1", "Report virus", {}, Reports1)),
      Quarantine1(add<MenuItem>("Quarantine1", "Quarantine", {}, MainMenu1)),
      About1(add<MenuItem>("About1", "About", {}, MainMenu1)),
      Close1(add<MenuItem>("Close1", "Close", {}, MainMenu1)),
      Label1(add<Label>("Label1", "Scan folders:", {8, 8, 200, 16})),
      List1(add<ListView>("List1", "", {8, 26, 504, 262})),
      Edit1(add<Edit>("Edit1", "", {8, 296, 412, 22})),
      xpButton4(add<XpButton>("xpButton4", "Modify", {426, 295, 86, 24})),
      xpButton1(add<XpButton>("xpButton1", "Scan with options", {8, 330, 140, 26})),
      xpButton2(add<XpButton>("xpButton2", "Select all", {156, 330, 110, 26})),
      xpButton3(add<XpButton>("xpButton3", "De-select", {274, 330, 110, 26})), app_(app),
      lookups_(app.machine) {
    setBorderStyle(BorderStyle::Single);
    setPosition(FormPosition::ScreenCenter);
    setMaximizeBox(false);

    // The menu keeps its texts in every language.
    for (MenuItem* item : {&Scan1, &Scanforviruses1, &Scanwithoptions1, &Update1, &ProcessManager1,
                           &Servicesmanager1, &Fullreportlog1, &Reports1, &Reportbug1,
                           &Reportvirus1, &Quarantine1, &About1, &Close1})
        item->setHint("-1");

    List1.setStyle({.checkBoxes = true, .gridLines = false, .rowSelect = true});
    List1.addColumn("System", 200);
    List1.addColumn("Folders", 800);

    List1.OnSelectItem = [this](int index, bool selected) { List1SelectItem(index, selected); };
    xpButton4.OnClick = [this] { xpButton4Click(); };

    // Filling here also clears any overrides the application held, so each new window starts from
    // the unmodified folders.
    BuildScnDirList();
}

void Toptscan::BuildScnDirList() {
    // Cleared first so each row shows the folder resolved without user changes;
    // ResolveSpecialFolder still receives the overrides, now empty.
    app_.folderOverrides.clear();
    List1.clear();
    // List row and table row share one index, which is why xpButton4Click can key the override by
    // the list row.
    for (std::size_t row = 0; row < SpecialFolderCount; ++row) {
        List1.addRow(std::string(SpecialFolderTable[row].name),
                     {ResolveSpecialFolder(lookups_, app_.folderOverrides, row)}, true);
    }
}

void Toptscan::List1SelectItem(int index, bool selected) {
    // Deselect events and out-of-range indices leave the edit box and selectedRow_ unchanged.
    if (!selected || index < 0 || static_cast<std::size_t>(index) >= List1.rowCount()) return;
    Edit1.setText(List1.subItem(static_cast<std::size_t>(index), 0));
    selectedRow_ = index;
}

void Toptscan::xpButton4Click() {
    const std::string folder = Edit1.text();
    // A folder that does not exist, or Modify before any row is chosen, does nothing and gives no
    // message.
    if (!app_.machine.files().directoryExists(folder)) return;
    if (selectedRow_ < 0) return;
    const auto row = static_cast<std::size_t>(selectedRow_);
    app_.folderOverrides.set(row, folder);
    List1.setSubItem(row, 0, folder);
}

} // namespace vq
