#pragma once
// The Report Manager window: every program file that runs or starts by
// itself, with its size, and the commands that delete such files, end their
// processes or services and remove the start-up values that name them.
// Created at start-up; each showing lists afresh.

#include "engine/alert_quarantine.h"
#include "settings/report_delete.h"
#include "settings/report_menu.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/list_view.h"
#include "ui/menus.h"
#include "ui/status_bar.h"

#include <functional>
#include <string>
#include <vector>

namespace vq {

class AppContext;
class Navigator;
class SystemLists;

class TFormR : public Form {
  public:
    // `keepCopy` keeps the quarantine's copy of each file before it goes.
    TFormR(AppContext& app, Navigator& navigator, SystemLists& lists, QuarantineAdd keepCopy);

    // Empties the list and lists every section again.
    void DisplayFullLogFile();
    // A snapshot taken elsewhere (the quick scan, the full report log) shows
    // the path it is reading in the status bar.
    void showSnapshotProgress(const std::string& path);
    // The menu the list offers now.
    ReportMenu currentMenu() const { return menu_; }
    // The path the single-row commands act on.
    const std::string& selectedPath() const { return selectedPath_; }
    // How a row is drawn: yellow behind a checked row; a size of "0" in red
    // when the file is there, in blue when it is not.
    RowColors rowColors(std::size_t row);

    // Components, in design order.
    ListView& List1;
    Button& Button1; // Refresh
    Button& Button2; // Delete selected
    Button& Button3; // Save full report log
    StatusBar& StatusBar1;
    PopupMenu& Pop1; // general
    MenuItem& Deletefiles1;
    MenuItem& Deleteonreboot1;
    PopupMenu& Pop2; // processes
    MenuItem& Terminateproceses1;
    MenuItem& Deleteproceses1;
    MenuItem& Deleteonreboot2;
    PopupMenu& Pop3; // registry
    MenuItem& Deletevalues1;
    MenuItem& Deletefiles2;
    MenuItem& Deleteonreboot3;
    PopupMenu& Pop4; // services
    MenuItem& Terminateservice1;
    MenuItem& Deletefile1;
    MenuItem& Deleteonreboot4;

  private:
    void wireHandlers();
    void List1SelectItem(int index, bool selected);
    void List1Click();
    void setMenu(ReportMenu menu);

    void Button2Click();
    void TerminateprocesesClick();
    void DeleteprocesesClick(const char* question);
    void DeletevaluesClick();
    void TerminateserviceClick();
    void DeletefileClick();
    void DeleteonrebootClick();

    std::string kindAt(std::size_t row) const;
    std::string pathAt(std::size_t row) const;
    // The row of the selected path (the selected row when it is that one),
    // -1 when no row has it.
    int selectedRow() const;
    // Runs `act` on each checked row from the top; a row it removes (true)
    // starts the walk again at the top. With `orSelected`, no checked row
    // means the selected row. False when no row was acted on.
    bool walkRows(const std::function<bool(std::size_t row)>& act, bool orSelected);
    // Delete with retry; the row goes when the file is gone, else the error box.
    bool deleteRow(std::size_t row, bool removeReferences);
    ReportDeleteSetup deleteSetup();
    bool deletePath(const std::string& path, bool removeReferences);
    void stopService(const std::string& path);
    // The error box of a file the guard keeps, with the reason.
    void refuse(const std::string& path, Protection why);
    bool ask(const std::string& question);
    void error(const std::string& text);
    void inform(const std::string& text);
    // Runs a command once at a time; an unexpected failure ends it with "Error.".
    void command(const std::function<void()>& body);

    AppContext& app_;
    Navigator& navigator_;
    SystemLists& lists_;
    QuarantineAdd keepCopy_;
    std::string selectedPath_;
    ReportMenu menu_ = ReportMenu::General;
    // Set while the list is built or a command runs (both pump messages).
    bool busy_ = false;
};

} // namespace vq
