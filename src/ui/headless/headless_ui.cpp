/*
 * HeadlessUi implements Ui with no windows, for tests. Each registered form gets this object as
 * its observer, and componentChanged starts and stops timers, calls resized when a form is shown
 * and remembers the last popup. processMessages is the only pump. It takes all posted events and
 * at most one queued action under the mutex, runs them unlocked and then advances the timer
 * schedule. run pumps until the program is idle. Dialogs and showModal get their answers from the
 * DialogScript, and the destructor reports any dialog left unanswered.
 */
#include "ui/headless/headless_ui.h"

#include "ui/controls.h"
#include "ui/menus.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace vq {

namespace {
// run() gives up after this many pumps: an action that queues another one
// forever is a fault of the test, not a reason to hang.
constexpr std::size_t kMaxRunPumps = 1'000'000;
} // namespace

HeadlessUi::HeadlessUi(Clock& clock) : timers_(clock) {
    // The default handler prints the report and aborts, so an unanswered dialog cannot go
    // unnoticed.
    failureHandler_ = [](const std::string& report) {
        std::fprintf(stderr, "HeadlessUi: %s\n", report.c_str());
        std::abort();
    };
}

HeadlessUi::~HeadlessUi() {
    // Detached first, so forms destroyed later do not call back into this object.
    for (Form* form : forms_)
        form->setObserver(nullptr);
    if (script_.unanswered().empty()) return;
    std::string report = "dialogs without a scripted answer:";
    for (const auto& d : script_.unanswered())
        report += "\n  " + d;
    failureHandler_(report);
}

void HeadlessUi::addForm(Form& form) {
    // Registering a form twice does nothing.
    if (std::find(forms_.begin(), forms_.end(), &form) != forms_.end()) return;
    forms_.push_back(&form);
    form.setObserver(this);
    // Timers already enabled are started now; timers added later arrive through componentChanged
    // with Change::Added.
    scheduleTimers(form);
}

void HeadlessUi::removeForm(Form& form) {
    std::erase(forms_, &form);
    // Stops the form's timers, then detaches only if this object is still its observer.
    timers_.stopAllOf(form);
    if (form.observer() == this) form.setObserver(nullptr);
    if (mainForm_ == &form) mainForm_ = nullptr;
}

void HeadlessUi::scheduleTimers(Form& form) {
    for (Component* c : form.components()) {
        if (c->kind() == Kind::Timer && c->enabled()) timers_.start(static_cast<Timer&>(*c));
    }
}

void HeadlessUi::componentChanged(Component& component, Change change, int) {
    switch (component.kind()) {
    case Kind::Timer:
        // An Added, Enabled or Interval change starts the timer again if it is enabled and stops
        // it otherwise.
        if (change == Change::Added || change == Change::Enabled || change == Change::Interval) {
            auto& timer = static_cast<Timer&>(component);
            if (timer.enabled()) {
                timers_.start(timer);
            } else {
                timers_.stop(timer);
            }
        }
        break;
    case Kind::Form:
        // A window gets its size message when it is shown.
        if (change == Change::Visible && component.visible()) {
            // Only on becoming visible; hiding sends no resize.
            static_cast<Form&>(component).resized();
        }
        break;
    case Kind::PopupMenu:
        if (change == Change::Popup) lastPopup_ = static_cast<PopupMenu*>(&component);
        break;
    default:
        break;
    }
}

void HeadlessUi::processMessages() {
    // Counted even when there is nothing to run.
    ++pumps_;
    std::deque<std::function<void()>> events;
    std::function<void()> action;
    {
        std::lock_guard lock(mutex_);
        // The swap takes every posted event at once. They run after the lock is released, so they
        // can post or queue more without deadlock. Anything posted meanwhile waits for the next
        // pump.
        events.swap(posted_);
        if (!actions_.empty()) {
            action = std::move(actions_.front());
            actions_.pop_front();
        }
    }
    for (auto& event : events)
        event();
    if (action) action();
    // Called even with a step of 0.
    timers_.advance(pumpStep_);
}

void HeadlessUi::post(std::function<void()> event) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(event));
    }
    // Notified after the lock is released; this wakes waitForPosted.
    postedSignal_.notify_all();
}

void HeadlessUi::queue(std::function<void()> action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

std::size_t HeadlessUi::queuedActions() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

std::size_t HeadlessUi::postedEvents() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
}

bool HeadlessUi::pending() const {
    std::lock_guard lock(mutex_);
    return !posted_.empty() || !actions_.empty();
}

bool HeadlessUi::waitForPosted(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The predicate returns true at once when events are already waiting and ignores spurious
    // wakeups.
    return postedSignal_.wait_for(lock, timeout, [this] { return !posted_.empty(); });
}

void HeadlessUi::run(Form& mainForm) {
    // Registered forms are not registered again (addForm may be overridden).
    if (std::find(forms_.begin(), forms_.end(), &mainForm) == forms_.end()) addForm(mainForm);
    mainForm_ = &mainForm;
    // Reset, so a terminate from an earlier run does not end this one at once.
    terminated_ = false;
    mainForm.show();
    // Ends as soon as nothing is pending, without waiting for other threads; after kMaxRunPumps
    // pumps it throws instead of spinning.
    for (std::size_t n = 0; !terminated_ && !mainForm.closed() && pending(); ++n) {
        if (n >= kMaxRunPumps) throw std::logic_error("HeadlessUi::run: actions never ran out");
        processMessages();
    }
}

ModalResult HeadlessUi::showModal(Form& form) {
    // A form already showing cannot start a modal run.
    if (form.visible()) throw std::logic_error("showModal: form " + form.name() + " is showing");
    if (std::find(forms_.begin(), forms_.end(), &form) == forms_.end()) addForm(form);
    // However the answer goes, the form ends its modal run hidden.
    struct EndRun {
        Form& form;
        // Also runs when the script throws, so a failed answer still leaves the form hidden and no
        // longer modal.
        ~EndRun() {
            form.endModal();
            if (form.visible()) form.hide();
        }
    } end{form};
    form.beginModal();
    form.show();
    ModalAnswer answer = script_.modalAnswer(form);
    if (answer.steps) {
        answer.steps(form);
    } else {
        // With a plain result, modalDone closes the form; if OnCloseQuery refuses, the result is
        // back to None and the run fails below.
        form.setModalResult(answer.result);
    }
    if (!form.modalDone()) {
        script_.fail("modal form " + form.name() + " left open by its scripted answer");
    }
    const ModalResult result =
        form.modalResult() == ModalResult::None ? ModalResult::Cancel : form.modalResult();
    script_.recordModal(form, result);
    return result;
}

MsgResult HeadlessUi::messageBox(const MessageBoxOptions& options) {
    return script_.messageBox(options);
}

std::optional<std::string> HeadlessUi::openFileDialog(const FileDialogOptions& options) {
    return script_.fileDialog(DialogKind::OpenFile, options);
}

std::optional<std::string> HeadlessUi::saveFileDialog(const FileDialogOptions& options) {
    return script_.fileDialog(DialogKind::SaveFile, options);
}

std::optional<std::string> HeadlessUi::browseForFolder(const FolderDialogOptions& options) {
    return script_.folderDialog(options);
}

bool HeadlessUi::showFileProperties(const std::string& path) {
    // Records the path and always returns true.
    propertiesShown_.push_back(path);
    return true;
}

} // namespace vq
