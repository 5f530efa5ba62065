#pragma once
// The ignore-list window: the file list above, the registry list below (greyed:
// its lines change only through the Registry menu), the same commands in the
// menu bar and in each list's pop-up menu. Creating and showing it load both
// stored lists; closing it saves both.

#include "engine/ignore_lists.h"
#include "ui/check_list_box.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menus.h"

#include <string>

namespace vq {

class AppContext;
class Registry;

// The details shown as the registry list's hint for one entry: what the
// entry says and whether its value is still in the registry.
std::string RegIgnoreEntryDetails(Registry& registry, const TRegIgnoreList& entry);

class TFormIG : public Form {
  public:
    explicit TFormIG(AppContext& app);

    // Components, in design order.
    MainMenu& MainMenu1;
    MenuItem& Files1;
    MenuItem& Deletefiles1;
    MenuItem& Clearfileignorelist1;
    MenuItem& CheckAll1;
    MenuItem& UnCheckAll1;
    MenuItem& Addfolder1;
    MenuItem& Registry1;
    MenuItem& Deleteregistryvalues1;
    MenuItem& Clearregistryignorelist1;
    MenuItem& CheckAll2;
    MenuItem& UnCheckAll2;
    MenuItem& Close1;
    Label& Label1;
    CheckListBox& List1; // files
    Label& Label2;
    CheckListBox& List2; // registry values
    PopupMenu& PopupMenu1;
    MenuItem& Deletefiles2;
    MenuItem& Clearfileignorelist2;
    MenuItem& CheckAll3;
    MenuItem& UnCheckAll3;
    MenuItem& Addfolder2;
    PopupMenu& PopupMenu2;
    MenuItem& Deleteregistryvalues2;
    MenuItem& Clearregistryignorelist2;
    MenuItem& CheckAll4;
    MenuItem& UnCheckAll4;

    // The registry list was clicked: its hint becomes the selected entry's
    // details and hints are shown.
    void List2Click();

  private:
    void loadLists();
    void saveLists();
    void showLists();
    void showFileList();
    void deleteCheckedFiles();
    void deleteCheckedValues();
    void clearFiles();
    void clearValues();
    void addFolder();
    std::string listFile(const char* name) const;

    AppContext& app_;
};

} // namespace vq
