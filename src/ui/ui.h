#pragma once
// The user-interface backend: realises forms, runs the message loop, delivers
// events from worker threads, and shows the standard dialogs. The Win32
// backend shows real windows; the headless backend runs forms in tests.

#include "ui/dialogs.h"
#include "ui/ui_types.h"

#include <functional>
#include <optional>
#include <string>

namespace vq {

class Form;

class Ui {
  public:
    virtual ~Ui() = default;

    // The application title (task bar).
    virtual void setTitle(std::string title) = 0;
    virtual const std::string& title() const = 0;

    // Registers a form: from now on the backend follows its changes and
    // realises it when shown. A form must be registered before show() and
    // outlive the backend's run.
    virtual void addForm(Form& form) = 0;
    virtual void removeForm(Form& form) = 0;

    // Runs pending events (window messages, posted events, due timers) and
    // returns; long loops call it between steps.
    virtual void processMessages() = 0;
    // Runs `event` on the user-interface thread; callable from any thread.
    virtual void post(std::function<void()> event) = 0;
    // Shows `mainForm` if hidden and runs events until it is closed or
    // terminate() is called.
    virtual void run(Form& mainForm) = 0;
    virtual void terminate() = 0;
    virtual bool terminated() const = 0;

    // Shows `form` (registered first if need be) and runs events until it
    // has a result or is closed; the other windows take no input meanwhile.
    // A form closed without a result gives Cancel.
    virtual ModalResult showModal(Form& form) = 0;

    // The hourglass cursor while on.
    virtual void setBusyCursor(bool busy) = 0;

    virtual MsgResult messageBox(const MessageBoxOptions& options) = 0;
    MsgResult messageBox(std::string text, std::string caption, MsgButtons buttons, MsgIcon icon) {
        MessageBoxOptions options;
        options.text = std::move(text);
        options.caption = std::move(caption);
        options.buttons = buttons;
        options.icon = icon;
        return messageBox(options);
    }
    // The chosen path, or nothing when cancelled.
    virtual std::optional<std::string> openFileDialog(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> saveFileDialog(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> browseForFolder(const FolderDialogOptions& options) = 0;
    // The shell's property sheet of a file or folder, owned by the main
    // window; false when the shell refused it.
    virtual bool showFileProperties(const std::string& path) = 0;
};

} // namespace vq
