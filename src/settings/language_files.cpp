/*
 * Picks the components whose texts are translated and lists their caption and hint slots in file
 * order. Language text is read and written in one order: slots, then messages in
 * MessageReadingOrder, then the added "key=text" lines. LoadLanguageFile reads, deciphers and
 * hands the text to ApplyLanguageText. LanguageTemplateText writes the texts in use in that same
 * order, so each line lands back in its slot. ApplyStoredLanguage runs once at start-up: it lists
 * the language files and applies the name stored in the registry.
 */
#include "settings/language_files.h"

#include "engine/database_cipher.h"
#include "platform/machine.h"
#include "settings/language_additions.h"
#include "settings/language_lines.h"
#include "shared/app_context.h"
#include "ui/check_list_box.h"
#include "ui/form.h"
#include "ui/ui.h"

namespace vq {

namespace {

bool translatable(Kind kind) {
    switch (kind) {
    case Kind::Label:
    case Kind::Button:
    case Kind::XpButton:
    case Kind::MenuItem:
    case Kind::CheckBox:
    case Kind::XpCheckBox:
    case Kind::Panel:
        return true;
    default:
        return false;
    }
}

// Texts that are names, dates or versions say so with this hint.
constexpr const char* KeepTextHint = "-1";

} // namespace

// Both conditions are needed; a translatable kind whose hint is "-1" keeps its text.
bool IsTranslatable(const Component& component) {
    return translatable(component.kind()) && component.hint() != KeepTextHint;
}

// For each component the caption line comes before its hint line. Added controls are skipped so
// the shared layout keeps its line count.
std::vector<LanguageSlot> TranslatableSlots(const std::vector<Form*>& windows) {
    std::vector<LanguageSlot> slots;
    for (const Form* window : windows) {
        for (Component* component : window->components()) {
            if (!IsTranslatable(*component) || IsAddedControl(*component)) continue;
            if (!component->caption().empty()) slots.push_back({component, false});
            if (component->kind() != Kind::MenuItem && component->showHint())
                slots.push_back({component, true});
        }
    }
    return slots;
}

// A missing "begin():" returns before any text changes. After it, each slot takes the next line in
// turn, so the order must match LanguageTemplateText.
bool ApplyLanguageText(std::string bytes, const std::vector<Form*>& windows,
                       MessageTable& messages) {
    LanguageLineReader reader(std::move(bytes));
    if (!reader.skipToBegin()) return false;
    for (const LanguageSlot& slot : TranslatableSlots(windows)) {
        std::string line = reader.ReadLanguageLine();
        if (slot.hint)
            slot.component->setHint(std::move(line));
        else
            slot.component->setCaption(std::move(line));
    }
    for (std::size_t index : MessageReadingOrder)
        messages[index] = reader.ReadLanguageLine();
    // The added lines; the last line of the data is never delivered, and a
    // line that names nothing is passed over. Each read moves on.
    while (!reader.ended()) {
        const std::string line = reader.ReadLanguageLine();
        if (reader.ended()) break;
        const auto split = SplitAddedLine(line);
        // A line with no "=" names nothing and is skipped.
        if (!split) continue;
        if (const auto added = FindAddedLanguageLine(windows, split->first))
            added->apply(std::string(split->second), messages);
    }
    return true;
}

// A read failure returns false before any text changes.
bool LoadLanguageFile(Files& files, const std::string& path, const std::vector<Form*>& windows,
                      MessageTable& messages) {
    std::string bytes;
    if (!files.readFile(path, bytes)) return false;
    return ApplyLanguageText(DecipherText(bytes), windows, messages);
}

// Every line ends in "\r\n". Slots and messages come in the order ApplyLanguageText reads them,
// followed by the added lines from AddedLanguageLines.
std::string LanguageTemplateText(const std::vector<Form*>& windows, const MessageTable& messages) {
    std::string text = std::string(LanguageBeginLine) + "\r\n";
    for (const LanguageSlot& slot : TranslatableSlots(windows))
        text += (slot.hint ? slot.component->hint() : slot.component->caption()) + "\r\n";
    for (std::size_t index : MessageReadingOrder)
        text += messages[index] + "\r\n";
    for (const AddedLanguageLine& added : AddedLanguageLines(windows))
        text += added.key + "=" + added.text(messages) + "\r\n";
    return text;
}

bool SaveLanguageTemplate(Files& files, const std::string& path, const std::vector<Form*>& windows,
                          const MessageTable& messages) {
    return files.writeFileAtomic(path, LanguageTemplateText(windows, messages)).ok();
}

std::string LanguagesFolderOf(const AppContext& app) {
    return app.programFile(LanguagesFolder) + "\\";
}

// The list gets every non-folder match of "*.vlng". The UI processes messages after each file, and
// returning true keeps the search going.
std::string ApplyStoredLanguage(AppContext& app, const std::vector<Form*>& windows, ListBox& list) {
    list.clear();
    const std::string folder = LanguagesFolderOf(app);
    (void)app.machine.files().findFiles(folder + "*" + LanguageExtension,
                                        [&](const FoundFile& found) {
                                            if (!found.isDirectory()) list.addLine(found.name);
                                            app.ui.processMessages();
                                            return true;
                                        });

    Registry& registry = app.machine.registry();
    // A missing key or value returns "English" without loading anything.
    if (!registry.openKey(RootKey::CurrentUser, LanguageKey, KeyAccess::Read)) return "English";
    const Result<std::string> stored =
        registry.readString(RootKey::CurrentUser, LanguageKey, LanguageValue);
    // The stored name is returned even when its file fails to load.
    if (!stored) return "English";
    // "Default" names no file: the built-in texts stay.
    (void)LoadLanguageFile(app.machine.files(), folder + *stored, windows, app.messages);
    return *stored;
}

} // namespace vq
