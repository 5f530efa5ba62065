#pragma once
// Runs forms without windows, for workflow tests: user actions are queued,
// dialogs and modal forms are answered from a script, timers follow the
// machine's clock, and events posted from other threads run when the test
// pumps messages.
//
//   FakeMachine machine;
//   HeadlessUi ui(machine.clock());
//   ui.addForm(form);
//   form.show();
//   ui.script().answerBox(MsgResult::Yes, "fix selected");
//   ui.queue([&] { abortButton.click(); });  // runs inside the next pump
//   scanButton.click();                       // its loop pumps; Abort runs there
//   ui.advance(2000);                         // moves the clock, fires due timers
//   ui.script().answerModal("TForm12", [](Form& f) { f.findAs<Button>("OK")->click(); });

#include "ui/form.h"
#include "ui/headless/dialog_script.h"
#include "ui/headless/timer_schedule.h"
#include "ui/ui.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vq {

class HeadlessUi : public Ui, private FormObserver {
  public:
    // Timers run by `clock` (the fake machine's: it moves when asked to sleep).
    explicit HeadlessUi(Clock& clock);
    // Dialogs that came up without an answer and were never taken with
    // script().takeUnanswered() are reported through the failure handler.
    ~HeadlessUi() override;
    HeadlessUi(const HeadlessUi&) = delete;
    HeadlessUi& operator=(const HeadlessUi&) = delete;

    void setTitle(std::string title) override { title_ = std::move(title); }
    const std::string& title() const override { return title_; }
    void addForm(Form& form) override;
    void removeForm(Form& form) override;

    // Runs every posted event, then at most one queued user action, then
    // moves the clock by the pump step (if set). Safe to call re-entrantly.
    void processMessages() override;
    void post(std::function<void()> event) override;
    // Shows the main form if hidden, then pumps while the main form is open,
    // terminate() was not called and anything is pending (posted events or
    // queued actions). Returns when idle: it never waits for other threads.
    void run(Form& mainForm) override;
    void terminate() override { terminated_ = true; }
    bool terminated() const override { return terminated_; }
    // Shows the form and runs the script's answer for it; the form ends
    // hidden. No answer, or an answer that leaves it open, fails as an
    // unanswered box does.
    ModalResult showModal(Form& form) override;
    void setBusyCursor(bool busy) override { busyCursor_ = busy; }
    bool busyCursor() const { return busyCursor_; }

    using Ui::messageBox;
    MsgResult messageBox(const MessageBoxOptions& options) override;
    std::optional<std::string> openFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> saveFileDialog(const FileDialogOptions& options) override;
    std::optional<std::string> browseForFolder(const FolderDialogOptions& options) override;
    // Recorded, see propertiesShown().
    bool showFileProperties(const std::string& path) override;

    // A user action, run by a later processMessages() (one per pump).
    void queue(std::function<void()> action);
    std::size_t queuedActions() const;
    std::size_t postedEvents() const;
    // Blocks until an event was posted or the timeout passed; true if one is
    // waiting. For tests that wait on a worker thread.
    bool waitForPosted(std::chrono::milliseconds timeout);

    // The clock's tick count, in ms. advance() moves the clock and fires
    // the enabled timers that fall due, in order.
    std::int64_t now() const { return timers_.now(); }
    std::size_t advance(std::int64_t ms) { return timers_.advance(ms); }
    bool timerRunning(const Timer& timer) const { return timers_.running(timer); }
    // Each processMessages() moves the clock by this much (default 0), so
    // loops that wait on timer ticks end; timers due by the clock fire there
    // in any case.
    void setPumpClockStep(std::int64_t ms) { pumpStep_ = ms; }

    DialogScript& script() { return script_; }
    const std::vector<ShownBox>& boxes() const { return script_.boxes(); }
    const std::vector<ShownModal>& modals() const { return script_.modals(); }
    const std::vector<std::string>& unansweredBoxes() const { return script_.unanswered(); }

    // The paths whose property sheets were asked for, in order.
    const std::vector<std::string>& propertiesShown() const { return propertiesShown_; }

    // The pop-up menu shown last (nullptr: none yet).
    PopupMenu* lastPopup() const { return lastPopup_; }
    std::size_t pumpCount() const { return pumps_; }

    // Receives the report of dialogs left unanswered at destruction.
    // Default: print it to stderr and abort, so no test passes with one.
    void setFailureHandler(std::function<void(const std::string&)> handler) {
        failureHandler_ = std::move(handler);
    }

  private:
    void componentChanged(Component& component, Change change, int index) override;
    void formDestroyed(Form& form) override { removeForm(form); }
    void scheduleTimers(Form& form);
    bool pending() const;

    std::string title_;
    std::vector<Form*> forms_;
    Form* mainForm_ = nullptr;
    bool terminated_ = false;
    bool busyCursor_ = false;
    DialogScript script_;
    TimerSchedule timers_;
    std::int64_t pumpStep_ = 0;
    std::size_t pumps_ = 0;
    PopupMenu* lastPopup_ = nullptr;
    std::vector<std::string> propertiesShown_;
    std::function<void(const std::string&)> failureHandler_;

    mutable std::mutex mutex_;
    std::condition_variable postedSignal_;
    std::deque<std::function<void()>> posted_;
    std::deque<std::function<void()>> actions_;
};

} // namespace vq
