#pragma once
// The user-interface backend of the console scanner: no windows. Events
// posted by worker threads run when the caller pumps, each message box is
// written to the error stream and answered by a rule the caller gives, and
// the other dialogs are cancelled.

#include "ui/ui.h"

#include <deque>
#include <functional>
#include <iosfwd>
#include <mutex>
#include <string>

namespace vq {

class ConsoleUi final : public Ui {
  public:
    using BoxRule = std::function<MsgResult(const MessageBoxOptions&)>;
    // `rule` answers every box; without one, OK-only boxes get OK and
    // questions No.
    explicit ConsoleUi(std::ostream& err, BoxRule rule = {});

    void setTitle(std::string title) override { title_ = std::move(title); }
    const std::string& title() const override { return title_; }
    void addForm(Form&) override {}
    void removeForm(Form&) override {}
    void processMessages() override;
    void post(std::function<void()> event) override;
    // Runs the posted events until none is left or terminate() was called.
    void run(Form& mainForm) override;
    void terminate() override { terminated_ = true; }
    bool terminated() const override { return terminated_; }
    ModalResult showModal(Form&) override { return ModalResult::Cancel; }
    void setBusyCursor(bool) override {}
    using Ui::messageBox;
    MsgResult messageBox(const MessageBoxOptions& options) override;
    std::optional<std::string> openFileDialog(const FileDialogOptions&) override {
        return std::nullopt;
    }
    std::optional<std::string> saveFileDialog(const FileDialogOptions&) override {
        return std::nullopt;
    }
    std::optional<std::string> browseForFolder(const FolderDialogOptions&) override {
        return std::nullopt;
    }
    bool showFileProperties(const std::string&) override { return false; }

  private:
    std::ostream& err_;
    BoxRule rule_;
    std::string title_;
    bool terminated_ = false;
    std::mutex mutex_;
    std::deque<std::function<void()>> posted_;
};

// A box's text on one line: its line breaks (CR, LF, CR LF) become blanks.
std::string OneLine(const std::string& text);

} // namespace vq
