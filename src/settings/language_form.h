#pragma once
// The Select language window: the language files of the "Languages" folder,
// "Apply" (stores the choice and applies it at once), "Default" (stores the
// built-in texts and starts the program anew) and "Save default language"
// (the texts in use as a template for translators).

#include "ui/check_list_box.h"
#include "ui/controls.h"
#include "ui/form.h"

#include <string>
#include <vector>

namespace vq {

class AppContext;

class TFormL : public Form {
  public:
    // `exePath` is the program started again by "Default".
    TFormL(AppContext& app, std::string exePath);

    // The windows a language file translates, in file order (this one among
    // them); set once they all exist.
    void setTranslatedWindows(std::vector<Form*> windows) { windows_ = std::move(windows); }
    const std::vector<Form*>& translatedWindows() const { return windows_; }
    // At start-up: lists the files and applies the stored choice.
    void applyStoredLanguage();
    // The chosen file's name; "English" until a stored choice is read.
    const std::string& currentLanguage() const { return CurrentLanguage; }

    // Components, in design order.
    Label& Label1;
    ListBox& List1;
    Button& Button1; // Apply
    Button& Button2; // Default
    Button& Button3; // Save default language

  private:
    void FormShow();
    void List1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    AppContext& app_;
    std::string exePath_;
    std::vector<Form*> windows_;
    std::string CurrentLanguage = "English";
};

} // namespace vq
