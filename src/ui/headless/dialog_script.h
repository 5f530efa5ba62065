#pragma once
// Answers for the dialogs a headless run shows, given in advance by a test,
// and the record of every dialog shown.

#include "ui/dialogs.h"
#include "ui/ui_types.h"

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vq {

class Form;

// Thrown when a dialog comes up that the test did not answer (or answered
// for a different text). The dialog is also listed in unanswered().
class UnansweredDialog : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class DialogKind { MessageBox, OpenFile, SaveFile, Folder };

struct ShownBox {
    MessageBoxOptions options;
    MsgResult answer = MsgResult::Ok;
};

struct ShownFileDialog {
    DialogKind kind = DialogKind::OpenFile;
    std::string title;
    std::string filter;
    std::string initialDir; // the folder it opens at (file and folder dialogs)
    std::optional<std::string> answer;
};

struct ShownModal {
    std::string form; // the form's name
    std::string caption;
    ModalResult result = ModalResult::None;
};

// A modal form's answer: the user's steps on the shown form (ticking boxes,
// pressing its OK button), or just the result it ends with.
struct ModalAnswer {
    std::string formName;
    ModalResult result = ModalResult::None;
    std::function<void(Form&)> steps;
};

class DialogScript {
  public:
    // The next message box is answered with `result`; when `textContains` is
    // not empty the box's text must contain it, else the box counts as
    // unanswered.
    void answerBox(MsgResult result, std::string textContains = {});
    // Boxes with only an OK button are answered OK without a script entry.
    void setAutoAnswerOk(bool on) { autoAnswerOk_ = on; }
    // Answers for the next open-file, save-file and folder dialogs
    // (std::nullopt: the user cancelled).
    void answerOpenFile(std::optional<std::string> path);
    void answerSaveFile(std::optional<std::string> path);
    void answerFolder(std::optional<std::string> path);

    // The next modal form must be the one named; it ends with `result`, or
    // with what the steps on it give.
    void answerModal(std::string formName, ModalResult result);
    void answerModal(std::string formName, std::function<void(Form&)> steps);

    MsgResult messageBox(const MessageBoxOptions& options);
    // The answer for a modal form being shown; none, or one for another
    // form, fails as an unanswered box does.
    ModalAnswer modalAnswer(const Form& form);
    void recordModal(const Form& form, ModalResult result);
    std::optional<std::string> fileDialog(DialogKind kind, const FileDialogOptions& options);
    std::optional<std::string> folderDialog(const FolderDialogOptions& options);

    const std::vector<ShownBox>& boxes() const { return boxes_; }
    const std::vector<ShownFileDialog>& fileDialogs() const { return fileDialogs_; }
    const std::vector<ShownModal>& modals() const { return modals_; }
    void clearRecords();
    // Descriptions of the dialogs that had no answer.
    const std::vector<std::string>& unanswered() const { return unanswered_; }
    std::vector<std::string> takeUnanswered();
    std::size_t pendingBoxAnswers() const { return boxAnswers_.size(); }
    std::size_t pendingModalAnswers() const { return modalAnswers_.size(); }
    // Lists the dialog as unanswered and throws UnansweredDialog.
    [[noreturn]] void fail(std::string description);

  private:
    struct BoxAnswer {
        MsgResult result;
        std::string textContains;
    };
    std::deque<BoxAnswer> boxAnswers_;
    std::deque<std::optional<std::string>> openAnswers_;
    std::deque<std::optional<std::string>> saveAnswers_;
    std::deque<std::optional<std::string>> folderAnswers_;
    std::deque<ModalAnswer> modalAnswers_;
    bool autoAnswerOk_ = false;
    std::vector<ShownBox> boxes_;
    std::vector<ShownFileDialog> fileDialogs_;
    std::vector<ShownModal> modals_;
    std::vector<std::string> unanswered_;
};

} // namespace vq
