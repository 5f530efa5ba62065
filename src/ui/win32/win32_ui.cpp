#include "ui/win32/win32_ui.h"

#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/win32/class_names.h"

#include <algorithm>
#include <objbase.h>

namespace vq {

namespace {
// One pump handles at most this many messages, so a flood of posted events
// cannot keep a long loop from its next step.
constexpr int kMaxMessagesPerPump = 10000;
// Under Wine a look at an empty queue is a server round trip (about 76 us
// measured here); a scan that pumps between each of its thousands of steps
// would spend most of its time there. Between looks at least this much time
// passes, unless an event of our own waits: input waits at most this long.
constexpr DWORD kPumpIntervalMs = 10;
} // namespace

Win32Ui::Win32Ui(HINSTANCE instance) : instance_(instance) {
    INITCOMMONCONTROLSEX icc{};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES |
                ICC_TAB_CLASSES | ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&icc);
    // The folder dialog needs COM on this thread.
    comInitialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    registerClasses();
    messageWindow_ = CreateWindowExA(0, win32::kMessageClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                     nullptr, instance_, this);
    createApplicationWindow();
}

Win32Ui::~Win32Ui() {
    // Windows destroyed from here on run no model handlers.
    closing_ = true;
    byHandle_.clear();
    for (auto& [id, timer] : timers_)
        KillTimer(messageWindow_, id);
    for (Form* form : forms_) {
        form->setObserver(nullptr);
        auto it = natives_.find(form);
        if (it != natives_.end() && it->second.hwnd != nullptr) DestroyWindow(it->second.hwnd);
    }
    for (auto& [component, native] : natives_) {
        if (native.images != nullptr) ImageList_Destroy(native.images);
    }
    for (auto& [key, font] : fonts_)
        DeleteObject(font);
    if (messageWindow_ != nullptr) DestroyWindow(messageWindow_);
    if (appWindow_ != nullptr) DestroyWindow(appWindow_);
    if (comInitialised_) CoUninitialize();
}

void Win32Ui::setTitle(std::string title) {
    title_ = std::move(title);
    if (appWindow_ != nullptr) SetWindowTextA(appWindow_, title_.c_str());
}

void Win32Ui::addForm(Form& form) {
    if (std::find(forms_.begin(), forms_.end(), &form) != forms_.end()) return;
    forms_.push_back(&form);
    form.setObserver(this);
    for (Component* c : form.components()) {
        if (c->kind() == Kind::Timer) syncTimer(static_cast<Timer&>(*c));
    }
    if (form.visible()) realizeForm(form);
}

void Win32Ui::removeForm(Form& form) {
    for (Component* c : form.components()) {
        if (c->kind() != Kind::Timer) continue;
        auto it = timerIds_.find(static_cast<Timer*>(c));
        if (it == timerIds_.end()) continue;
        KillTimer(messageWindow_, it->second);
        timers_.erase(it->second);
        timerIds_.erase(it);
    }
    for (Component* c : form.components()) {
        if (c->kind() == Kind::MenuItem) {
            auto it = menuIds_.find(static_cast<MenuItem*>(c));
            if (it != menuIds_.end()) {
                menuCommands_.erase(it->second);
                menuIds_.erase(it);
            }
        }
    }
    destroyNative(form);
    std::erase(forms_, &form);
    if (form.observer() == this) form.setObserver(nullptr);
    if (mainForm_ == &form) mainForm_ = nullptr;
}

void Win32Ui::formDestroyed(Form& form) {
    removeForm(form);
}

bool Win32Ui::pumpOne(MSG& msg) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return false;
    }
    dispatch(msg);
    return true;
}

void Win32Ui::dispatch(MSG& msg) {
    // Tab and arrow keys move between the controls of our forms.
    HWND root = msg.hwnd != nullptr ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && formOf(root) != nullptr && IsDialogMessageA(root, &msg)) return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void Win32Ui::processMessages() {
    const DWORD now = GetTickCount();
    if (now - lastPump_ < kPumpIntervalMs && !postedWaiting()) return;
    lastPump_ = now;
    MSG msg;
    for (int n = 0; n < kMaxMessagesPerPump && pumpOne(msg); ++n) {
    }
}

bool Win32Ui::postedWaiting() {
    std::lock_guard lock(postMutex_);
    return !posted_.empty();
}

void Win32Ui::post(std::function<void()> event) {
    {
        std::lock_guard lock(postMutex_);
        posted_.push_back(std::move(event));
    }
    PostMessageA(messageWindow_, win32::kRunPosted, 0, 0);
}

void Win32Ui::runPosted() {
    std::deque<std::function<void()>> events;
    {
        std::lock_guard lock(postMutex_);
        events.swap(posted_);
    }
    for (auto& event : events)
        guarded(event);
}

void Win32Ui::run(Form& mainForm) {
    // Registered forms are not registered again (addForm may be overridden).
    if (std::find(forms_.begin(), forms_.end(), &mainForm) == forms_.end()) addForm(mainForm);
    mainForm_ = &mainForm;
    guarded([&] { mainForm.show(); });
    MSG msg;
    while (!terminated_ && !mainForm.closed()) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) break; // WM_QUIT or an error
        dispatch(msg);
    }
    terminated_ = true;
}

ModalResult Win32Ui::showModal(Form& form) {
    if (form.visible()) throw std::logic_error("showModal: form " + form.name() + " is showing");
    if (std::find(forms_.begin(), forms_.end(), &form) == forms_.end()) addForm(form);
    // Our other windows take no input while the form runs.
    HWND active = GetActiveWindow();
    std::vector<HWND> disabled;
    for (Form* other : forms_) {
        HWND hwnd = other != &form ? handleOf(*other) : nullptr;
        if (hwnd != nullptr && IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
            EnableWindow(hwnd, FALSE);
            disabled.push_back(hwnd);
        }
    }
    form.beginModal();
    guarded([&] { form.show(); });
    bool done = true;
    guarded([&] { done = form.modalDone(); });
    MSG msg;
    while (!done && !terminated_) {
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // The quit message belongs to the outer loop.
            if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        dispatch(msg);
        // An error in a close handler ends the run rather than repeating.
        done = true;
        guarded([&] { done = form.modalDone(); });
    }
    // Enabled again before the form hides, so the activation comes back to us.
    for (HWND hwnd : disabled)
        EnableWindow(hwnd, TRUE);
    const ModalResult result =
        form.modalResult() == ModalResult::None ? ModalResult::Cancel : form.modalResult();
    form.endModal();
    guarded([&] {
        if (form.visible()) form.hide();
    });
    if (active != nullptr && IsWindow(active)) SetActiveWindow(active);
    return result;
}

void Win32Ui::terminate() {
    if (terminated_) return;
    terminated_ = true;
    PostQuitMessage(0);
}

void Win32Ui::setBusyCursor(bool busy) {
    busy_ = busy;
    SetCursor(LoadCursorA(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void Win32Ui::syncTimer(Timer& timer) {
    auto it = timerIds_.find(&timer);
    if (timer.enabled()) {
        UINT_PTR id = it != timerIds_.end() ? it->second : nextTimerId_++;
        timerIds_[&timer] = id;
        timers_[id] = &timer;
        // Setting an existing id restarts it with the new interval.
        SetTimer(messageWindow_, id, static_cast<UINT>(timer.interval()), nullptr);
    } else if (it != timerIds_.end()) {
        KillTimer(messageWindow_, it->second);
        timers_.erase(it->second);
        timerIds_.erase(it);
    }
}

HWND Win32Ui::handleOf(const Component& component) const {
    auto it = natives_.find(&component);
    return it != natives_.end() ? it->second.hwnd : nullptr;
}

HWND Win32Ui::decorationOf(const Component& component) const {
    auto it = natives_.find(&component);
    return it != natives_.end() ? it->second.decoration : nullptr;
}

HMENU Win32Ui::menuOf(const Form& form) const {
    auto it = natives_.find(&form);
    return it != natives_.end() ? it->second.menu : nullptr;
}

Component* Win32Ui::componentOf(HWND hwnd) const {
    auto it = byHandle_.find(hwnd);
    return it != byHandle_.end() ? it->second : nullptr;
}

Win32Ui::Native* Win32Ui::nativeOf(const Component& component) {
    auto it = natives_.find(&component);
    return it != natives_.end() && it->second.hwnd != nullptr ? &it->second : nullptr;
}

bool Win32Ui::realised(const Component& component) const {
    return handleOf(component) != nullptr;
}

Form* Win32Ui::formOf(HWND hwnd) const {
    Component* c = componentOf(hwnd);
    return c != nullptr && c->kind() == Kind::Form ? static_cast<Form*>(c) : nullptr;
}

} // namespace vq
