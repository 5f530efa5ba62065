#pragma once
// Language files: the texts of the translated windows and of the message
// table as lines. The windows' translatable components (labels, buttons,
// xp-style buttons, menu items, check boxes, xp-style check boxes, panels
// whose hint is not "-1") each give a caption line when their caption is not
// empty and a hint line when they show hints (menu items never do), window
// by window in declaration order; 179 message lines follow. That layout is
// what every translator's file shares: the controls this program added take
// no line in it, and their texts follow the messages as named lines
// (language_additions.h). A ".vlng" file is that text ciphered with the
// database cipher; "Default.txt" is the plain text of the texts in use.

#include "shared/message_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace vq {

class AppContext;
class Component;
class Files;
class Form;
class ListBox;

inline constexpr const char* LanguagesFolder = "Languages";
inline constexpr const char* LanguageExtension = ".vlng";
inline constexpr const char* DefaultLanguageName = "Default";
inline constexpr const char* LanguageKey = "Software\\Orvandel Solutions\\Velqora Pro v4\\Options";
inline constexpr const char* LanguageValue = "Language";

// One line of a language text that belongs to a component.
struct LanguageSlot {
    Component* component = nullptr;
    bool hint = false; // the hint line, else the caption line
};

// One of the seven kinds that carry texts, its hint not "-1".
bool IsTranslatable(const Component& component);

// The slots of the windows as they are now, in file order; the controls this
// program added are not among them.
std::vector<LanguageSlot> TranslatableSlots(const std::vector<Form*>& windows);

// Applies a deciphered language text: the component lines after "begin():",
// then the message lines, then the added lines it has. Nothing changes
// without "begin():"; a text that ends early applies "_end" to what is left
// of the slots and messages. False without "begin():".
bool ApplyLanguageText(std::string bytes, const std::vector<Form*>& windows,
                       MessageTable& messages);
// Reads, deciphers and applies one language file; false when it cannot be
// read or holds no "begin():".
bool LoadLanguageFile(Files& files, const std::string& path, const std::vector<Form*>& windows,
                      MessageTable& messages);

// The plain text of the texts in use: "begin():", the slots, the messages,
// the added lines.
std::string LanguageTemplateText(const std::vector<Form*>& windows, const MessageTable& messages);
// Writes it to `path` (crash-safe); false on any error.
bool SaveLanguageTemplate(Files& files, const std::string& path, const std::vector<Form*>& windows,
                          const MessageTable& messages);

// The "Languages" folder below the program's folder, with a backslash.
std::string LanguagesFolderOf(const AppContext& app);

// At start-up, once the windows exist: fills `list` with the language files
// and applies the one stored in the registry. Returns the stored name
// ("English" when none was read); every failure leaves the built-in texts.
std::string ApplyStoredLanguage(AppContext& app, const std::vector<Form*>& windows, ListBox& list);

} // namespace vq
