/*
 * Test answers wait in one FIFO deque per dialog kind, and modal answers are also checked against
 * the form's name. Each dialog call takes the front answer of its queue, records what was shown
 * together with the answer, and returns it. A dialog with no fitting answer goes to fail, which
 * lists it in unanswered_ and throws UnansweredDialog. A refused answer stays queued.
 */
#include "ui/headless/dialog_script.h"

#include "ui/form.h"

#include <utility>

namespace vq {

void DialogScript::answerBox(MsgResult result, std::string textContains) {
    // Answers are used in the order they were given.
    boxAnswers_.push_back({result, std::move(textContains)});
}

void DialogScript::answerOpenFile(std::optional<std::string> path) {
    openAnswers_.push_back(std::move(path));
}

void DialogScript::answerSaveFile(std::optional<std::string> path) {
    saveAnswers_.push_back(std::move(path));
}

void DialogScript::answerFolder(std::optional<std::string> path) {
    folderAnswers_.push_back(std::move(path));
}

void DialogScript::answerModal(std::string formName, ModalResult result) {
    // Empty steps mean the result is used directly.
    modalAnswers_.push_back({std::move(formName), result, {}});
}

void DialogScript::answerModal(std::string formName, std::function<void(Form&)> steps) {
    modalAnswers_.push_back({std::move(formName), ModalResult::None, std::move(steps)});
}

ModalAnswer DialogScript::modalAnswer(const Form& form) {
    const std::string described =
        "modal form " + form.name() + " (caption \"" + form.caption() + "\")";
    if (modalAnswers_.empty()) fail("unanswered " + described);
    // Fails before the pop, so the expected answer stays queued.
    if (modalAnswers_.front().formName != form.name()) {
        fail(described + " came where the script expected " + modalAnswers_.front().formName);
    }
    ModalAnswer next = std::move(modalAnswers_.front());
    modalAnswers_.pop_front();
    return next;
}

void DialogScript::recordModal(const Form& form, ModalResult result) {
    modals_.push_back({form.name(), form.caption(), result});
}

void DialogScript::fail(std::string description) {
    // Listed before the throw, so the dialog is still reported when a caller catches the
    // exception.
    unanswered_.push_back(description);
    throw UnansweredDialog(description);
}

MsgResult DialogScript::messageBox(const MessageBoxOptions& options) {
    const std::string described =
        "message box \"" + options.text + "\" (caption \"" + options.caption + "\")";
    if (boxAnswers_.empty()) {
        // The automatic OK applies only when no answer is queued; a queued answer is used even for
        // an OK-only box.
        if (autoAnswerOk_ && options.buttons == MsgButtons::Ok) {
            boxes_.push_back({options, MsgResult::Ok});
            return MsgResult::Ok;
        }
        fail("unanswered " + described);
    }
    BoxAnswer next = boxAnswers_.front();
    // An empty textContains matches any text. The search is case-sensitive: "fix selected" does
    // not match "Fix selected items?".
    if (!next.textContains.empty() && options.text.find(next.textContains) == std::string::npos) {
        fail(described + " came where the script expected one containing \"" + next.textContains +
             "\"");
    }
    boxAnswers_.pop_front();
    boxes_.push_back({options, next.result});
    return next.result;
}

std::optional<std::string> DialogScript::fileDialog(DialogKind kind,
                                                    const FileDialogOptions& options) {
    // Open and save answers have separate queues, so an open-file answer never answers a save
    // dialog.
    auto& answers = kind == DialogKind::SaveFile ? saveAnswers_ : openAnswers_;
    const char* what = kind == DialogKind::SaveFile ? "save-file" : "open-file";
    if (answers.empty())
        fail(std::string("unanswered ") + what + " dialog \"" + options.title + "\"");
    auto answer = std::move(answers.front());
    answers.pop_front();
    // The record keeps std::nullopt answers too, so cancelled dialogs appear in it.
    fileDialogs_.push_back({kind, options.title, options.filter, options.initialDir, answer});
    return answer;
}

std::optional<std::string> DialogScript::folderDialog(const FolderDialogOptions& options) {
    if (folderAnswers_.empty()) fail("unanswered folder dialog \"" + options.title + "\"");
    auto answer = std::move(folderAnswers_.front());
    folderAnswers_.pop_front();
    // Folder dialogs share the file-dialog record, with an empty filter and the initial folder in
    // initialDir.
    fileDialogs_.push_back({DialogKind::Folder, options.title, {}, options.initialFolder, answer});
    return answer;
}

// Queued answers and the unanswered list stay.
void DialogScript::clearRecords() {
    boxes_.clear();
    fileDialogs_.clear();
    modals_.clear();
}

std::vector<std::string> DialogScript::takeUnanswered() {
    // Leaves the list empty, so the HeadlessUi destructor no longer reports these dialogs.
    return std::exchange(unanswered_, {});
}

} // namespace vq
