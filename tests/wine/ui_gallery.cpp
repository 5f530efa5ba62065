// Builds one form holding every component kind through the portable model,
// realises it with the Win32 backend and checks that each native control
// carries the model's state, also after changes, native input, the standard
// dialogs and a modal form (answered by a timer), thousands of rows set at
// once, multiple selection and header clicks. The checks start after the
// first paint; with "/quick" the program then ends, otherwise it stays 2.5 s
// more (the process list's tab in front after 1.3 s) for a screenshot. Under
// a virtual display without a window manager each dialog takes about 2 s to
// go away. Exit code 0 when every check passed; each failed check is printed.
#include "ui/ui_all.h"
#include "ui/win32/win32_ui.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace vq;

namespace {

// Answers the dialog with this caption (any dialog when empty) once it is up,
// typing a file name first when one is given.
constexpr const char* kBoxCaption = "Gallery question";
constexpr const char* kAnswerProperty = "GalleryAnswer";
constexpr UINT_PTR kAnswerTimer = 77;
struct BoxAnswer {
    const char* caption = kBoxCaption;
    WPARAM button = IDYES;
    const char* fileName = nullptr;
    bool seen = false;
};

// Runs on a timer of the gallery's window, which holds the answer.
void CALLBACK answerBox(HWND owner, UINT, UINT_PTR, DWORD) {
    auto* answer = static_cast<BoxAnswer*>(GetPropA(owner, kAnswerProperty));
    if (answer == nullptr) return;
    HWND box = FindWindowA("#32770", answer->caption);
    if (box == nullptr) return;
    KillTimer(owner, kAnswerTimer);
    answer->seen = true;
    if (answer->fileName != nullptr) {
        // The file name box of the file dialogs, as a combo box or an edit.
        SetDlgItemTextA(box, 0x47c, answer->fileName);
        SetDlgItemTextA(box, 0x480, answer->fileName);
    }
    PostMessageA(box, WM_COMMAND, answer->button, 0);
}

// A modal form's answer: the button to click on it (nullptr: its close box),
// and what was seen while it was up.
constexpr const char* kModalProperty = "GalleryModal";
constexpr UINT_PTR kModalTimer = 78;
struct ModalAnswer {
    const char* button = nullptr;
    bool seen = false;
    bool ownerDisabled = false;
    HWND owner = nullptr;
};

void CALLBACK answerModal(HWND main, UINT, UINT_PTR, DWORD) {
    auto* answer = static_cast<ModalAnswer*>(GetPropA(main, kModalProperty));
    if (answer == nullptr) return;
    HWND modal = FindWindowA("VqForm", "Gallery confirmation");
    if (modal == nullptr || !IsWindowVisible(modal)) return;
    KillTimer(main, kModalTimer);
    answer->seen = true;
    answer->ownerDisabled = !IsWindowEnabled(main);
    answer->owner = GetWindow(modal, GW_OWNER);
    HWND button = answer->button != nullptr
                      ? FindWindowExA(modal, nullptr, "BUTTON", answer->button)
                      : nullptr;
    if (button != nullptr) {
        PostMessageA(button, BM_CLICK, 0, 0);
    } else {
        PostMessageA(modal, WM_CLOSE, 0, 0);
    }
}

// Counts the painting messages a list and its header get until drawing is
// switched back on; the count hangs on the list as a property.
constexpr const char* kPaintCounter = "GalleryPaints";
struct PaintCount {
    int paints = 0;
    bool redrawOn = false;
};

LRESULT CALLBACK countPaints(int code, WPARAM w, LPARAM l) {
    const auto* msg = reinterpret_cast<const CWPSTRUCT*>(l);
    HWND target = code == HC_ACTION ? msg->hwnd : nullptr;
    for (int up = 0; up < 2 && target != nullptr; ++up, target = GetParent(target)) {
        auto* count = static_cast<PaintCount*>(GetPropA(target, kPaintCounter));
        if (count == nullptr) continue;
        if (msg->message == WM_SETREDRAW && msg->hwnd == target && msg->wParam != 0)
            count->redrawOn = true;
        if (!count->redrawOn && (msg->message == WM_PAINT || msg->message == WM_NCPAINT ||
                                 msg->message == WM_ERASEBKGND))
            ++count->paints;
        break;
    }
    return CallNextHookEx(nullptr, code, w, l);
}

std::vector<int> selectedItems(HWND list) {
    std::vector<int> out;
    int item = -1;
    for (int n = 0; n < 10000; ++n) {
        item = static_cast<int>(
            SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(item), LVNI_SELECTED));
        if (item < 0) break;
        out.push_back(item);
    }
    return out;
}

std::string windowText(HWND hwnd) {
    char buf[1024] = {};
    GetWindowTextA(hwnd, buf, sizeof(buf));
    return buf;
}

std::string listViewText(HWND hwnd, int item, int sub) {
    char buf[512] = {};
    LVITEMA it{};
    it.iSubItem = sub;
    it.pszText = buf;
    it.cchTextMax = sizeof(buf);
    SendMessageA(hwnd, LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    return buf;
}

bool listViewChecked(HWND hwnd, int item) {
    const auto state = static_cast<UINT>(
        SendMessageA(hwnd, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}

struct Gallery {
    Win32Ui& ui;
    bool quick;
    int failures = 0;
    std::atomic<bool> posted{false};

    // The backend looks at the queue at most every few milliseconds, so a
    // message just posted is handled by a pump a little later: pump until
    // `done` holds, within a bounded wait.
    template <typename Done> void pumpUntil(Done done) {
        for (int i = 0; i < 50 && !done(); ++i) {
            Sleep(5);
            ui.processMessages();
        }
    }

    Form form{"TGallery", "Velqora UI gallery", 640, 420};
    MainMenu& menu = form.add<MainMenu>("MainMenu1");
    MenuItem& file = form.add<MenuItem>("File1", "&File", {}, menu);
    MenuItem& hiddenItem = form.add<MenuItem>("Hidden1", "Hidden", {}, file);
    MenuItem& separator = form.add<MenuItem>("N1", "-", {}, file);
    MenuItem& exitItem = form.add<MenuItem>("Exit1", "E&xit", {}, file);
    MenuItem& hiddenTop = form.add<MenuItem>("Report1", "Save scan report", {}, menu);
    PopupMenu& pop = form.add<PopupMenu>("Pop1");
    MenuItem& popItem = form.add<MenuItem>("mnuInf", "&Detail Information", {}, pop);

    PageControl& tabs = form.add<PageControl>("PageControl1", "", {4, 4, 400, 226});
    Page& tabList = form.add<Page>("TabSheet1", "&List view", {}, tabs);
    Page& tabCheck = form.add<Page>("TabSheet2", "Check && list", {}, tabs);
    ListView& list = form.add<ListView>("ListView1", "", {4, 4, 384, 186}, tabList);
    CheckListBox& checks = form.add<CheckListBox>("List1", "", {4, 4, 384, 186}, tabCheck);
    Page& tabProcs = form.add<Page>("TabSheet3", "Processes", {}, tabs);
    ListView& procs = form.add<ListView>("ListView2", "", {4, 4, 384, 186}, tabProcs);

    Notebook& book = form.add<Notebook>("Note1", "", {410, 4, 226, 226});
    Page& home = form.add<Page>("Default", "Default", {}, book);
    Page& second = form.add<Page>("Second", "Second", {}, book);
    GroupBox& group = form.add<GroupBox>("GroupBox1", "Welcome", {0, 0, 226, 190}, home);
    Label& label = form.add<Label>("Label2", "Last Update: 01.01.2014", {10, 20, 200, 16}, group);
    Button& button = form.add<Button>("Button1", "Scan for viruses", {10, 42, 130, 25}, group);
    XpButton& xpButton = form.add<XpButton>("xpButton1", "Update", {10, 72, 130, 25}, group);
    CheckBox& box =
        form.add<CheckBox>("cbx1", "Delete process from disk", {10, 104, 200, 20}, group);
    XpCheckBox& xpBox =
        form.add<XpCheckBox>("c1", "Show this dialog next time", {10, 128, 200, 20}, group);
    Memo& notes = form.add<Memo>("Memo1", "", {0, 0, 226, 190}, second);

    Panel& panel = form.add<Panel>("Panel1", "", {4, 236, 632, 160});
    Memo& log = form.add<Memo>("Memo2", "", {6, 6, 300, 100}, panel);
    Edit& edit = form.add<Edit>("Edit1", "C:\\Program Files", {6, 112, 300, 21}, panel);
    ProgressBar& progress = form.add<ProgressBar>("ProgressBar1", "", {6, 138, 300, 16}, panel);
    Image& image = form.add<Image>("Image1", "", {314, 6, 96, 96}, panel);
    ListBox& languages = form.add<ListBox>("ListBox1", "", {418, 6, 206, 100}, panel);
    Label& worms = form.add<Label>("Label1", "Worms && Viruses list:", {418, 112, 206, 16}, panel);
    Panel& inner = form.add<Panel>("Panel2", "Panel caption", {314, 112, 96, 40}, panel);

    StatusBar& bar = form.add<StatusBar>("sb1", "", {0, 400, 640, 20});
    Timer& checkTimer = form.add<Timer>("Timer1");
    Timer& closeTimer = form.add<Timer>("Timer3");
    Timer& tabTimer = form.add<Timer>("Timer2");

    // A confirmation asked modally: each button ends it with its own result.
    Form dialog{"TGalleryDialog", "Gallery confirmation", 260, 90};
    Label& question = dialog.add<Label>("Label1", "Remove the selected entries?", {8, 8, 240, 16});
    Button& okButton = dialog.add<Button>("btnOK", "OK", {8, 56, 75, 25});
    Button& cancelButton = dialog.add<Button>("btnCancel", "Cancel", {92, 56, 75, 25});
    Button& detailsButton = dialog.add<Button>("btnDetails", "Details", {176, 56, 75, 25});

    Gallery(Win32Ui& u, bool q) : ui(u), quick(q) {
        hiddenItem.setVisible(false);
        hiddenTop.setVisible(false);
        exitItem.OnClick = [this] { form.close(); };

        list.setStyle({true, true, true, false, true});
        list.addColumn("Startup Item", 120);
        list.addColumn("Command", 190);
        list.addColumn("Location", 60);
        list.addRow("ctfmon", {"C:\\windows\\system32\\ctfmon.exe", "HKCU"}, true);
        list.addRow("helper", {"C:\\Program Files\\helper.exe", "HKLM_B"}, false);
        list.addRow("updater", {"\"C:\\updater.exe\" /run", "CU"}, true);
        list.setSelectedIndex(0);
        list.setPopupMenu(&pop);

        procs.setStyle(
            {.checkBoxes = false, .gridLines = true, .rowSelect = true, .multiSelect = true});
        procs.addColumn("Process", 110);
        procs.addColumn("PID", 50);
        procs.addColumn("Path", 200);
        okButton.setModalResult(ModalResult::Ok);
        cancelButton.setModalResult(ModalResult::Cancel);
        detailsButton.setModalResult(ModalResult{100});
        dialog.setPosition(FormPosition::MainFormCenter);

        checks.addLine("Scanning...", false);
        checks.addLine("Infected with Trojan.Sample", true);
        checks.addLine("Infected with Worm.Sample", false);
        checks.setLineEnabled(0, false);

        notes.setReadOnly(true);
        notes.setLines({"Velqora Pro - SE", "Notes page"});
        log.setReadOnly(true);
        log.addLine("12:00:00: Scan started");
        log.addLine("12:00:01: Clean...[0.010000 sec]");
        progress.setPosition(40);
        languages.addLine("English.vlng");
        languages.addLine("Deutsch.vlng");
        label.setFont({true, 0});
        xpBox.setChecked(true);
        xpButton.setHint("Update the virus database.");
        xpButton.setShowHint(true);

        bar.addPanel(280, "Ready");
        bar.addPanel(150, "Velqora Pro - SE");
        bar.addPanel(50, "Last Update: 01.01.2014");

        checkTimer.setInterval(quick ? 1 : 500);
        checkTimer.OnTimer = [this] {
            checkTimer.setEnabled(false);
            runChecks();
            if (this->quick) {
                form.close();
            } else {
                closeTimer.setEnabled(true);
                tabTimer.setEnabled(true);
            }
        };
        // Half-way through, the process list's tab comes to the front.
        tabTimer.setInterval(1300);
        tabTimer.OnTimer = [this] {
            tabTimer.setEnabled(false);
            tabs.setActivePage(2);
            procs.setFocus(); // the selected rows show in the highlight colour
        };
        closeTimer.setInterval(2500);
        closeTimer.OnTimer = [this] { form.close(); };
        form.OnShow = [this] { checkTimer.setEnabled(true); };
    }

    void expect(bool ok, const char* what) {
        if (ok) return;
        ++failures;
        std::printf("FAIL %s\n", what);
        std::fflush(stdout);
    }

    // Runs `show` with `answer` waiting for its dialog.
    template <class F> auto withAnswer(BoxAnswer& answer, F show) {
        HWND main = ui.handleOf(form);
        SetPropA(main, kAnswerProperty, &answer);
        SetTimer(main, kAnswerTimer, 50, &answerBox);
        auto result = show();
        KillTimer(main, kAnswerTimer);
        RemovePropA(main, kAnswerProperty);
        return result;
    }

    // Thousands of rows in one call: all arrive, the selected ones selected,
    // and the list neither paints nor erases anything before it is drawn
    // again at the end.
    void checkBulkRows() {
        std::vector<ListRow> rows(3000);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].caption = "process" + std::to_string(i) + ".exe";
            rows[i].subItems = {std::to_string(4 * i + 8),
                                "C:\\Program Files\\Sample\\process" + std::to_string(i) + ".exe"};
        }
        rows[1].selected = rows[2].selected = rows[5].selected = true;
        HWND lv = ui.handleOf(procs);
        PaintCount drawn;
        SetPropA(lv, kPaintCounter, &drawn);
        HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &countPaints, nullptr, GetCurrentThreadId());
        procs.setRows(rows);
        UnhookWindowsHookEx(hook);
        RemovePropA(lv, kPaintCounter);
        // Timed again without the hook, which slows every message down.
        const DWORD start = GetTickCount();
        procs.setRows(std::move(rows));
        const DWORD took = GetTickCount() - start;
        std::printf("ui_gallery: 3000 rows set in %lu ms, %d paint messages meanwhile\n",
                    static_cast<unsigned long>(took), drawn.paints);
        expect(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0) == 3000, "bulk rows all in the list");
        expect(listViewText(lv, 2999, 0) == "process2999.exe" &&
                   listViewText(lv, 1234, 1) == "4944" &&
                   listViewText(lv, 7, 2) == "C:\\Program Files\\Sample\\process7.exe",
               "bulk row texts");
        expect(selectedItems(lv) == std::vector<int>{1, 2, 5}, "bulk rows keep their selection");
        expect(drawn.paints == 0, "no painting while the rows go in");
        expect(took < 10000, "3000 rows within 10 s");
    }

    // Plain, ctrl and shift clicks on rows; the model reads the selection back.
    void checkMultiSelect() {
        HWND lv = ui.handleOf(procs);
        auto click = [&](int item, WPARAM keys) {
            RECT r{};
            r.left = LVIR_BOUNDS;
            SendMessageA(lv, LVM_GETITEMRECT, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(&r));
            const LPARAM at = MAKELPARAM(r.left + 60, (r.top + r.bottom) / 2);
            SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON | keys, at);
            SendMessageA(lv, WM_LBUTTONUP, keys, at);
            ui.processMessages();
        };
        std::vector<std::pair<int, bool>> events;
        procs.OnSelectItem = [&](int index, bool on) { events.emplace_back(index, on); };
        click(3, 0);
        expect(procs.selectedRows() == std::vector<std::size_t>{3}, "a click selects one row");
        click(5, MK_CONTROL);
        expect(procs.selectedRows() == std::vector<std::size_t>{3, 5}, "ctrl+click adds a row");
        click(7, MK_SHIFT);
        expect(procs.selectedRows() == std::vector<std::size_t>{5, 6, 7} &&
                   selectedItems(lv) == std::vector<int>{5, 6, 7},
               "shift+click selects the range from the last click");
        expect(!events.empty() && events.back() == std::make_pair(7, true),
               "OnSelectItem follows the native selection");
        procs.OnSelectItem = nullptr;
        // The model's selection reaches the native list too.
        procs.setRowSelected(0, true);
        expect(selectedItems(lv) == std::vector<int>{0, 5, 6, 7}, "selection from the model");
    }

    // A click on a column header runs OnColumnClick with its index.
    void checkColumnClick() {
        HWND header = reinterpret_cast<HWND>(SendMessageA(ui.handleOf(procs), LVM_GETHEADER, 0, 0));
        std::vector<int> clicked;
        procs.OnColumnClick = [&](int column) { clicked.push_back(column); };
        for (int column : {1, 2}) {
            RECT r{};
            SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(column),
                         reinterpret_cast<LPARAM>(&r));
            const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            SendMessageA(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(header, WM_LBUTTONUP, 0, at);
        }
        expect(clicked == std::vector<int>{1, 2}, "header clicks name their columns");
        procs.OnColumnClick = nullptr;
    }

    // The modal form holds the gallery disabled until a button or the close
    // box ends it; each gives its result.
    void checkModalForm() {
        HWND main = ui.handleOf(form);
        const std::pair<const char*, ModalResult> cases[] = {
            {"OK", ModalResult::Ok}, {"Details", ModalResult{100}}, {nullptr, ModalResult::Cancel}};
        for (const auto& [button, expected] : cases) {
            ModalAnswer answer{button};
            SetPropA(main, kModalProperty, &answer);
            SetTimer(main, kModalTimer, 50, &answerModal);
            const ModalResult result = ui.showModal(dialog);
            KillTimer(main, kModalTimer);
            RemovePropA(main, kModalProperty);
            expect(answer.seen && answer.ownerDisabled,
                   "the gallery is disabled under a modal form");
            expect(answer.owner == main, "the modal form belongs to the gallery");
            expect(result == expected, "a modal form gives the result of its button");
            expect(IsWindowEnabled(main) && !IsWindowVisible(ui.handleOf(dialog)),
                   "the gallery is enabled again and the modal form hidden");
        }
    }

    // Native input as the user would give it, sent straight to the controls.
    void checkGestures() {
        HWND lv = ui.handleOf(list);
        // Find the check box of row 1 by hit-testing along the row.
        RECT row{};
        row.left = LVIR_BOUNDS;
        SendMessageA(lv, LVM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        const int y = (row.top + row.bottom) / 2;
        int boxX = -1;
        for (int x = row.left; x < row.left + 40 && boxX < 0; ++x) {
            LVHITTESTINFO hit{};
            hit.pt = {x, y};
            SendMessageA(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.iItem == 1 && (hit.flags & LVHT_ONITEMSTATEICON) != 0) boxX = x + 2;
        }
        expect(boxX >= 0, "list view check box found on row 1");
        int mouseUpItem = -2;
        bool checkedAtMouseUp = false;
        list.OnMouseUp = [&](const MouseEvent& e) {
            mouseUpItem = e.item;
            checkedAtMouseUp = list.checked(1);
        };
        const bool before = list.checked(1);
        SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(boxX, y));
        SendMessageA(lv, WM_LBUTTONUP, 0, MAKELPARAM(boxX, y));
        ui.processMessages();
        expect(list.checked(1) != before, "clicking a list view check box changes the model");
        expect(mouseUpItem == 1 && checkedAtMouseUp != before,
               "OnMouseUp names the row and sees the new mark");
        list.OnMouseUp = nullptr;

        int selected = -1;
        list.OnSelectItem = [&](int index, bool on) {
            if (on) selected = index;
        };
        SendMessageA(lv, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 80, y));
        SendMessageA(lv, WM_LBUTTONUP, 0, MAKELPARAM(row.left + 80, y));
        ui.processMessages();
        expect(selected == 1 && list.selectedIndex() == 1, "clicking a row selects it");
        list.OnSelectItem = nullptr;

        // The check list: the disabled line keeps its mark, the others toggle.
        tabs.setActivePage(1);
        HWND cl = ui.handleOf(checks);
        int clickChecks = 0;
        checks.OnClickCheck = [&] { ++clickChecks; };
        for (int line = 0; line < 2; ++line) {
            RECT r{};
            SendMessageA(cl, LB_GETITEMRECT, static_cast<WPARAM>(line),
                         reinterpret_cast<LPARAM>(&r));
            const LPARAM at = MAKELPARAM(r.left + 6, (r.top + r.bottom) / 2);
            SendMessageA(cl, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageA(cl, WM_LBUTTONUP, 0, at);
        }
        expect(!checks.checked(0) && !checks.checked(1) && clickChecks == 1,
               "check list toggles enabled lines only");
        checks.OnClickCheck = nullptr;
        tabs.setActivePage(0);

        // Hovering a button shows its hint in the status bar.
        button.setHint("Scan your computer.");
        button.OnMouseMove = [this](const MouseEvent&) { bar.setPanelText(0, button.hint()); };
        SendMessageA(ui.handleOf(button), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        expect(bar.panelText(0) == "Scan your computer.", "mouse move over a button");
        button.OnMouseMove = nullptr;

        // Clicking the second tab switches pages through the model.
        int changes = 0;
        tabs.OnChange = [&] { ++changes; };
        HWND strip = ui.decorationOf(tabs);
        RECT tab{};
        SendMessageA(strip, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
        const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
        SendMessageA(strip, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(strip, WM_LBUTTONUP, 0, at);
        expect(tabs.activePage() == 1 && changes == 1, "clicking a tab switches the page");
        tabs.setActivePage(0);
        tabs.OnChange = nullptr;

        // Focus moving into the notebook fires its OnEnter once.
        int enters = 0;
        book.OnEnter = [&] { ++enters; };
        SetForegroundWindow(ui.handleOf(form));
        SetFocus(ui.handleOf(list));
        SetFocus(ui.handleOf(button));
        SetFocus(ui.handleOf(xpButton));
        expect(enters == 1 && xpButton.focused(), "focus entering the notebook");
        book.OnEnter = nullptr;

        // Tab moves the focus on through the message pump.
        PostMessageA(ui.handleOf(xpButton), WM_KEYDOWN, VK_TAB, 0);
        pumpUntil([&] { return GetFocus() != ui.handleOf(xpButton); });
        expect(GetFocus() != ui.handleOf(xpButton) && !xpButton.focused(),
               "tab key moves the focus");
    }

    // A question answered Yes and then No through the real message box.
    void checkMessageBoxes() {
        const std::pair<WPARAM, MsgResult> cases[] = {{IDYES, MsgResult::Yes},
                                                      {IDNO, MsgResult::No}};
        MessageBoxOptions options;
        options.text = "Do you wish to fix selected alerts?";
        options.caption = kBoxCaption;
        options.buttons = MsgButtons::YesNo;
        options.icon = MsgIcon::Question;
        options.defaultButton = 2;
        expect(messageBoxFlags(options) ==
                   (MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 | MB_TOPMOST | MB_SETFOREGROUND),
               "message box style");
        for (const auto& [button, expected] : cases) {
            BoxAnswer answer;
            answer.button = button;
            const MsgResult result = withAnswer(answer, [&] { return ui.messageBox(options); });
            expect(answer.seen && result == expected, "message box answer comes back");
        }
    }

    // The common dialogs come up with our titles and give back the choice.
    void checkFileDialogs() {
        FileDialogOptions open;
        open.title = "Add task into Quaranteen";
        open.initialDir = "C:\\windows";
        BoxAnswer pick{"Add task into Quaranteen", IDOK, "C:\\windows\\win.ini"};
        const auto picked = withAnswer(pick, [&] { return ui.openFileDialog(open); });
        expect(pick.seen && picked.has_value() &&
                   lstrcmpiA(picked->c_str(), "C:\\windows\\win.ini") == 0,
               "open dialog returns the chosen file");

        BoxAnswer cancel{"Add task into Quaranteen", IDCANCEL};
        const auto none = withAnswer(cancel, [&] { return ui.openFileDialog(open); });
        expect(cancel.seen && !none.has_value(), "cancelled open dialog returns nothing");

        FileDialogOptions save;
        save.title = "Save full report log";
        save.filter = "Text files (*.txt)|*.txt|All files|*.*";
        save.defaultExt = "txt";
        BoxAnswer saveCancel{"Save full report log", IDCANCEL};
        const auto notSaved = withAnswer(saveCancel, [&] { return ui.saveFileDialog(save); });
        expect(saveCancel.seen && !notSaved.has_value(), "cancelled save dialog returns nothing");

        FolderDialogOptions folder;
        folder.title = "Select a folder to scan";
        BoxAnswer folderCancel{nullptr, IDCANCEL};
        const auto noFolder = withAnswer(folderCancel, [&] { return ui.browseForFolder(folder); });
        expect(folderCancel.seen && !noFolder.has_value(),
               "cancelled folder dialog returns nothing");

        // OK at once gives the folder the dialog started at.
        for (const char* start : {"C:\\", "C:\\windows"}) {
            folder.initialFolder = start;
            BoxAnswer folderOk{nullptr, IDOK};
            const auto chosen = withAnswer(folderOk, [&] { return ui.browseForFolder(folder); });
            if (chosen)
                std::printf("folder dialog started at %s: OK gave %s\n", start, chosen->c_str());
            expect(folderOk.seen && chosen.has_value() && lstrcmpiA(chosen->c_str(), start) == 0,
                   "folder dialog starts at its initial folder");
        }
    }

    void runChecks() {
        for (Component* c : form.components()) {
            const Kind k = c->kind();
            if (k == Kind::MainMenu || k == Kind::PopupMenu || k == Kind::MenuItem ||
                k == Kind::Timer)
                continue;
            if (ui.handleOf(*c) == nullptr) {
                ++failures;
                std::printf("FAIL no window for %s (%s)\n", c->name().c_str(), kindName(k));
            }
        }
        HWND main = ui.handleOf(form);
        RECT client{};
        GetClientRect(main, &client);
        expect(client.right == 640 && client.bottom == 420, "client area is 640 x 420");
        expect(windowText(main) == "Velqora UI gallery", "form caption");

        HMENU bar0 = GetMenu(main);
        expect(bar0 != nullptr && GetMenuItemCount(bar0) == 1,
               "menu bar holds only the visible item");
        HMENU sub = bar0 != nullptr ? GetSubMenu(bar0, 0) : nullptr;
        expect(sub != nullptr && GetMenuItemCount(sub) == 2, "invisible menu item not inserted");

        HWND lv = ui.handleOf(list);
        expect(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0) == 3, "list view rows");
        expect(listViewChecked(lv, 0) && !listViewChecked(lv, 1), "list view check marks");
        expect(listViewText(lv, 1, 2) == "HKLM_B", "list view sub-item");
        expect(SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) == 0,
               "list view selection");
        list.addRow("late", {"C:\\late.exe"}, true);
        list.setChecked(1, true);
        list.setSubItem(2, 0, "C:\\changed.exe");
        list.removeRow(0);
        expect(SendMessageA(lv, LVM_GETITEMCOUNT, 0, 0) == 3, "list view rows after changes");
        expect(listViewChecked(lv, 0) && listViewText(lv, 1, 1) == "C:\\changed.exe" &&
                   listViewText(lv, 2, 0) == "late",
               "list view rows follow the model");
        list.setCheckBoxes(false);
        list.setCheckBoxes(true);
        expect(listViewChecked(lv, 0) && listViewChecked(lv, 2),
               "check marks back after check boxes return");

        HWND cl = ui.handleOf(checks);
        expect(SendMessageA(cl, LB_GETCOUNT, 0, 0) == 3, "check list lines");
        checks.addLine("Infected with Late.Sample", true);
        checks.removeLine(3);
        expect(SendMessageA(cl, LB_GETCOUNT, 0, 0) == 3, "check list line removed");

        HWND sb = ui.handleOf(bar);
        expect(SendMessageA(sb, SB_GETPARTS, 0, 0) == 3, "status bar has three panels");
        char text[256] = {};
        SendMessageA(sb, SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
        expect(std::strcmp(text, "Velqora Pro - SE") == 0, "status panel 1 text");
        bar.setPanelText(0, "Scanning...");
        SendMessageA(sb, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        expect(std::strcmp(text, "Scanning...") == 0, "status panel 0 follows the model");

        expect(windowText(ui.handleOf(log)) ==
                   "12:00:00: Scan started\r\n12:00:01: Clean...[0.010000 sec]",
               "memo lines");
        // A long log keeps every line, past the edit control's default limit.
        const std::string longLine(99, 'x');
        for (int i = 0; i < 500; ++i)
            log.addLine(longLine);
        expect(GetWindowTextLengthA(ui.handleOf(log)) == static_cast<int>(log.text().size()),
               "long memo keeps every line");
        log.setLines({"12:00:00: Scan started"});
        expect(SendMessageA(ui.handleOf(progress), PBM_GETPOS, 0, 0) == 40, "progress position");
        expect(SendMessageA(ui.handleOf(xpBox), BM_GETCHECK, 0, 0) == BST_CHECKED,
               "check box state");

        HWND page0 = ui.handleOf(home);
        HWND page1 = ui.handleOf(second);
        expect(IsWindowVisible(page0) && !IsWindowVisible(page1), "notebook shows page 0 only");
        book.setActivePage(1);
        expect(!IsWindowVisible(page0) && IsWindowVisible(page1), "notebook switched to page 1");
        book.setActivePage(0);
        tabs.setActivePage(1);
        expect(SendMessageA(ui.decorationOf(tabs), TCM_GETCURSEL, 0, 0) == 1 &&
                   IsWindowVisible(ui.handleOf(tabCheck)) && !IsWindowVisible(ui.handleOf(tabList)),
               "page control switched tab");
        tabs.setActivePage(0);

        // Some tooltip window of the process knows the button with its hint.
        bool tipFound = false;
        HWND tips = nullptr;
        for (int n = 0; n < 50 && !tipFound; ++n) {
            tips = FindWindowExA(nullptr, tips, TOOLTIPS_CLASSA, nullptr);
            if (tips == nullptr) break;
            TTTOOLINFOA tool{};
            tool.cbSize = TTTOOLINFOA_V2_SIZE;
            tool.hwnd = main;
            tool.uId = reinterpret_cast<UINT_PTR>(ui.handleOf(xpButton));
            char tip[128] = {};
            tool.lpszText = tip;
            tipFound =
                SendMessageA(tips, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&tool)) != 0 &&
                std::strcmp(tip, "Update the virus database.") == 0;
        }
        expect(tipFound, "tooltip carries the hint");

        button.setCaption("Quick scan");
        expect(windowText(ui.handleOf(button)) == "Quick scan", "button caption follows the model");
        xpButton.setEnabled(false);
        expect(!IsWindowEnabled(ui.handleOf(xpButton)), "disabled button");
        xpButton.setEnabled(true);

        // A click on the native button runs the model's handler.
        int clicks = 0;
        button.OnClick = [&] { ++clicks; };
        SendMessageA(ui.handleOf(button), BM_CLICK, 0, 0);
        expect(clicks == 1, "native click reaches OnClick");
        button.OnClick = nullptr;

        checkGestures();
        checkMessageBoxes();
        checkFileDialogs();
        tabs.setActivePage(2);
        checkBulkRows();
        checkMultiSelect();
        checkColumnClick();
        tabs.setActivePage(0);
        checkModalForm();

        // The task bar shows the application title through the window that
        // owns the gallery, not the gallery's caption.
        HWND owner = GetWindow(main, GW_OWNER);
        expect(owner != nullptr && owner == ui.applicationWindow() && IsWindowVisible(owner) &&
                   windowText(owner) == "Velqora gallery application",
               "application window owns the main form and carries the title");

        // Posting from another thread.
        std::thread worker([this] { ui.post([this] { posted = true; }); });
        worker.join();
        for (int i = 0; i < 50 && !posted; ++i) {
            ui.processMessages();
            Sleep(10);
        }
        expect(posted, "event posted from a worker thread ran");
        std::printf("ui_gallery: %d failed check(s)\n", failures);
        std::fflush(stdout);
    }
};

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
    const bool quick = cmdLine != nullptr && std::strstr(cmdLine, "/quick") != nullptr;
    Win32Ui ui(instance);
    ui.setTitle("Velqora gallery application");
    Gallery gallery(ui, quick);
    ui.addForm(gallery.form);
    ui.run(gallery.form);
    return gallery.failures == 0 ? 0 : 1;
}
