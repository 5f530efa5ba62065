#pragma once
// The Quarantine Manager window: the entries of the quarantine with their
// task and date, and the buttons that add, restore, remove and clear them.
// Created at start-up; shown without blocking the main window.

#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/status_bar.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vq {

class AppContext;
class QuarantineStore;

class TForm9 : public Form {
  public:
    TForm9(AppContext& app, QuarantineStore& store);

    // Reloads the index when it exists and shows every entry, ticked.
    void RefreshList();

    // Components, in design order.
    ListView& List1;
    Button& Button1; // Clear Quarantine
    Button& Button2; // Refresh
    Button& Button3; // Close
    Button& Button4; // Restore selected tasks
    Button& Button5; // Remove Task
    Button& Button6; // Add Task
    StatusBar& StatusBar1;

  private:
    void Button1Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    // A Yes/No question with message `index`; true only on Yes.
    bool ask(std::size_t index, bool topMost);
    void inform(std::size_t index);
    // A box with only the text and OK, under the program's title.
    void plainMessage(std::size_t index);
    const std::string& message(std::size_t index) const;

    AppContext& app_;
    QuarantineStore& store_;
    // The file name of each row's entry as the last refresh showed it: the
    // row's caption turns into a status text while it is worked on.
    std::vector<std::string> rowFiles_;
};

} // namespace vq
