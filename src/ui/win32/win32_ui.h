#pragma once
// The Win32 backend: realises forms as native windows (ANSI API, common
// controls) when they are first shown, keeps them in sync with the model,
// pumps the message queue and shows the standard dialogs.

#include "ui/form.h"
#include "ui/ui.h"
#include "ui/win32/control_adapter.h"

#include <windows.h>

#include <commctrl.h>

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vq {

class MenuItem;
class PopupMenu;
class Timer;

// The MessageBoxA style for the options (buttons, icon, default button,
// top-most, foreground).
UINT messageBoxFlags(const MessageBoxOptions& options);

class Win32Ui : public Ui, private FormObserver, private win32::NativeHost {
  public:
    explicit Win32Ui(HINSTANCE instance);
    ~Win32Ui() override;
    Win32Ui(const Win32Ui&) = delete;
    Win32Ui& operator=(const Win32Ui&) = delete;

    void setTitle(std::string title) override;
    const std::string& title() const override { return title_; }
    void addForm(Form& form) override;
    void removeForm(Form& form) override;

    void processMessages() override;
    void post(std::function<void()> event) override;
    void run(Form& mainForm) override;
    void terminate() override;
    bool terminated() const override { return terminated_; }
    ModalResult showModal(Form& form) override;
    void setBusyCursor(bool busy) override;

    using Ui::messageBox;
    MsgResult messageBox(const MessageBoxOptions& options) override;
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> browseForFolder(const FolderDialogOptions& options) override;
    bool showFileProperties(const std::string& path) override;

    // The native window of a realised component (nullptr otherwise); for
    // the platform calls that need an owner window, and for tests.
    HWND handleOf(const Component& component) const;
    // The tab strip of a page control (nullptr for other kinds).
    HWND decorationOf(const Component& component) const;
    // The menu bar of a form (nullptr when it has none).
    HMENU menuOf(const Form& form) const;
    // The window that carries the application title on the task bar and
    // owns the main form.
    HWND applicationWindow() const { return appWindow_; }

  private:
    using Native = win32::NativeControl;

    // The open and save dialogs differ only in their flags and the call.
    std::optional<std::string> fileDialog(const FileDialogOptions& options, bool save);

    // FormObserver
    void componentChanged(Component& component, Change change, int index) override;
    void formDestroyed(Form& form) override;

    // NativeHost: what the control adapters use.
    HINSTANCE instance() const override { return instance_; }
    Native* nativeOf(const Component& component) override;
    Component* componentOf(HWND hwnd) const override;
    void bindPart(HWND hwnd, Component& component) override { byHandle_[hwnd] = &component; }
    HFONT fontFor(const FontStyle& style) override;
    void applyHint(Component& component) override;
    void guard(const std::function<void()>& handler) override { guarded(handler); }
    bool syncing() const override { return syncing_ > 0; }
    void syncTimer(Timer& timer) override;
    void menusChanged(Form& form) override { rebuildMainMenu(form); }
    void trackPopup(PopupMenu& menu) override;

    // Creating windows (realize.cpp)
    void registerClasses();
    void realizeForm(Form& form);
    void realize(Component& component);
    HWND containerOf(const Component& component) const;
    void placeForm(Form& form);
    void destroyNative(const Component& component);
    void subclass(HWND hwnd);

    // Forms follow the model (sync.cpp)
    void applyForm(Form& form, Change change);

    // The task bar's window (application_window.cpp)
    void createApplicationWindow();
    void mainFormShown(bool shown);
    static LRESULT CALLBACK applicationProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    LRESULT onApplicationMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l);

    // Menus (menus_native.cpp)
    void rebuildMainMenu(Form& form);
    HMENU buildMenu(const Component& parent, bool popup);
    void trackPopupNow(PopupMenu& menu);
    UINT menuIdOf(MenuItem& item);

    // Messages (win32_ui.cpp, window_procs.cpp)
    void runPosted();
    bool pumpOne(MSG& msg);
    // Events of post() wait to run.
    bool postedWaiting();
    void dispatch(MSG& msg);
    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    static LRESULT CALLBACK controlProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    static LRESULT CALLBACK messageProc(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    LRESULT onWindowMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    LRESULT onControlMessage(HWND hwnd, UINT msg, WPARAM w, LPARAM l);
    void onCommand(WPARAM w, LPARAM l);
    LRESULT onNotify(const NMHDR& header);
    // Runs a model handler; an escaping exception shows the error box.
    template <class F> void guarded(F&& f);

    bool realised(const Component& component) const;
    Form* formOf(HWND hwnd) const;

    HINSTANCE instance_;
    HWND messageWindow_ = nullptr;
    HWND appWindow_ = nullptr;
    std::string title_;
    std::vector<Form*> forms_;
    Form* mainForm_ = nullptr;
    std::unordered_map<const Component*, Native> natives_;
    std::unordered_map<HWND, Component*> byHandle_;
    std::unordered_map<UINT_PTR, Timer*> timers_;
    std::unordered_map<const Timer*, UINT_PTR> timerIds_;
    UINT_PTR nextTimerId_ = 1;
    std::unordered_map<UINT, MenuItem*> menuCommands_;
    std::unordered_map<const MenuItem*, UINT> menuIds_;
    UINT nextMenuId_ = 1000;
    std::map<std::pair<bool, int>, HFONT> fonts_;
    std::mutex postMutex_;
    std::deque<std::function<void()>> posted_;
    // When processMessages last looked at the queue (GetTickCount).
    DWORD lastPump_ = 0;
    int syncing_ = 0;
    bool terminated_ = false;
    bool busy_ = false;
    bool comInitialised_ = false;
    bool closing_ = false;
};

template <class F> void Win32Ui::guarded(F&& f) {
    // Like the generic error box of the run-time: the error's text, captioned
    // with the application title; the program goes on.
    const UINT flags = MB_OK | MB_ICONERROR | MB_TOPMOST | MB_SETFOREGROUND;
    try {
        f();
    } catch (const std::exception& e) {
        MessageBoxA(nullptr, e.what(), title_.c_str(), flags);
    } catch (...) {
        MessageBoxA(nullptr, "Unknown error.", title_.c_str(), flags);
    }
}

} // namespace vq
