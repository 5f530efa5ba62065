/*
 * Builds the language-selection dialog and routes its list and button events to handlers that read
 * and write the stored language choice under the current user's registry key. applyStoredLanguage
 * fills the list and applies the stored choice to the windows given through setTranslatedWindows,
 * so those windows are set before it runs. Apply stores the selected file name and loads it into
 * those windows at once. Default stores the built-in name, starts the executable again and ends
 * this process. Save writes the texts in use as a template.
 */
#include "settings/language_form.h"

#include "engine/message_ids.h"
#include "platform/machine.h"
#include "settings/language_files.h"
#include "shared/app_context.h"
#include "ui/ui.h"

#include <utility>

namespace vq {

TFormL::TFormL(AppContext& app, std::string exePath)
    : Form("FormL", "Select language", 300, 260),
      Label1(add<Label>("Label1", "Language files:", {8, 8, 284, 16})),
      List1(add<ListBox>("List1", "", {8, 26, 284, 150})),
      Button1(add<Button>("Button1", "Apply", {8, 186, 136, 26})),
      Button2(add<Button>("Button2", "Default", {156, 186, 136, 26})),
      Button3(add<Button>("Button3", "Save default language", {8, 222, 284, 26})), app_(app),
      exePath_(std::move(exePath)) {
    setBorderStyle(BorderStyle::Dialog);
    setPosition(FormPosition::ScreenCenter);
    setMinimizeBox(false);
    // Apply starts disabled; FormShow and List1Click enable it only while a row is selected
    // (itemIndex() >= 0).
    Button1.setEnabled(false);

    OnShow = [this] { FormShow(); };
    List1.OnClick = [this] { List1Click(); };
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { Button2Click(); };
    Button3.OnClick = [this] { Button3Click(); };
}

void TFormL::applyStoredLanguage() {
    // The name returned here replaces the "English" default, so currentLanguage() reports the
    // choice applied at start-up.
    CurrentLanguage = ApplyStoredLanguage(app_, windows_, List1);
}

void TFormL::FormShow() {
    Button1.setEnabled(List1.itemIndex() >= 0);
}

void TFormL::List1Click() {
    Button1.setEnabled(List1.itemIndex() >= 0);
}

void TFormL::Button1Click() {
    Registry& registry = app_.machine.registry();
    // If the key cannot be created, the dialog just closes and leaves CurrentLanguage and the
    // loaded texts as they were.
    if (!registry.createKey(RootKey::CurrentUser, LanguageKey)) {
        close();
        return;
    }
    const int selected = List1.itemIndex();
    // With no row selected (index -1), the name becomes empty, so nothing is stored or loaded, but
    // CurrentLanguage still takes the empty string before the dialog closes.
    CurrentLanguage = selected >= 0 ? List1.line(static_cast<std::size_t>(selected)).text : "";
    if (!CurrentLanguage.empty()) {
        (void)registry.writeString(RootKey::CurrentUser, LanguageKey, LanguageValue,
                                   CurrentLanguage);
        (void)LoadLanguageFile(app_.machine.files(), LanguagesFolderOf(app_) + CurrentLanguage,
                               windows_, app_.messages);
    }
    close();
}

void TFormL::Button2Click() {
    Registry& registry = app_.machine.registry();
    // Both steps must succeed. The || skips the write when the key fails, and either failure only
    // closes the dialog, with no restart.
    if (!registry.createKey(RootKey::CurrentUser, LanguageKey) ||
        !registry.writeString(RootKey::CurrentUser, LanguageKey, LanguageValue,
                              DefaultLanguageName)) {
        close();
        return;
    }
    // The built-in texts come back with a fresh start.
    (void)app_.machine.shell().execute("open", exePath_, "", app_.programFolder(), true);
    // ExitCode is set to 1 just after the new copy of the executable is launched from the program
    // folder, and before the UI is told to terminate.
    app_.ExitCode = 1;
    app_.ui.terminate();
}

void TFormL::Button3Click() {
    FileDialogOptions options;
    options.title = "Save default language";
    options.filter = "Text files (*.txt)|*.txt|All files|*.*";
    options.fileName = "Default.txt";
    options.defaultExt = "txt";
    options.owner = this;
    const std::optional<std::string> path = app_.ui.saveFileDialog(options);
    // A cancelled dialog gives no path, so nothing is written.
    if (!path) return;
    // A failed save returns without any message; the confirmation appears only after
    // SaveLanguageTemplate succeeds.
    if (!SaveLanguageTemplate(app_.machine.files(), *path, windows_, app_.messages)) return;
    app_.ui.messageBox("Language saved!", app_.messages[Msg::Information], MsgButtons::Ok,
                       MsgIcon::Information);
}

} // namespace vq
