#pragma once
// The scan-with-options window: the 21 special folders with the folder each
// resolves to, and "Modify", which replaces a row's folder by another
// existing folder for every later expansion of its macros.

#include "engine/special_folders.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/menus.h"

namespace vq {

class AppContext;

class Toptscan : public Form {
  public:
    // Builds the list (and clears the overrides) once, at creation.
    explicit Toptscan(AppContext& app);

    // Components, in design order.
    MainMenu& MainMenu1;
    MenuItem& Scan1;
    MenuItem& Scanforviruses1;
    MenuItem& Scanwithoptions1;
    MenuItem& Update1;
    MenuItem& ProcessManager1;
    MenuItem& Servicesmanager1;
    MenuItem& Fullreportlog1;
    MenuItem& Reports1;
    MenuItem& Reportbug1;
    MenuItem& Reportvirus1;
    MenuItem& Quarantine1;
    MenuItem& About1;
    MenuItem& Close1;
    Label& Label1;
    ListView& List1;
    Edit& Edit1;
    XpButton& xpButton4; // Modify
    XpButton& xpButton1; // Scan with options
    XpButton& xpButton2; // Select all
    XpButton& xpButton3; // De-select

    // The row chosen last; -1 before any.
    int selectedRow() const { return selectedRow_; }

  private:
    void BuildScnDirList();
    void List1SelectItem(int index, bool selected);
    void xpButton4Click();

    AppContext& app_;
    MachineFolderLookups lookups_;
    int selectedRow_ = -1;
};

} // namespace vq
