#pragma once
// What this program shows beyond the windows and messages that language
// files are laid out for. Translators' files keep that layout line for line,
// so the controls added to the translated windows take no line in it. Their
// texts, and the message entries from FirstAddedMessage on, come after the
// last message line as "key=text" lines, which a file made for the layout
// alone never has: what a file does not name keeps its English text.
//
// Keys: a control's caption "Form1.xpButton25" (window and control name),
// its hint "Form1.xpButton25.hint", a message "message.199".

#include "shared/message_table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

class Component;
class Form;

// A control added to a translated window: its texts take no line in the
// shared layout. Status lines among them are never translated.
bool IsAddedControl(const Component& component);

// One added line: a control's caption or hint, or a message entry.
struct AddedLanguageLine {
    std::string key;
    Component* component = nullptr; // nullptr for a message
    bool hint = false;
    std::size_t message = 0;

    std::string text(const MessageTable& messages) const;
    void apply(std::string text, MessageTable& messages) const;
};

// The added lines a template holds for the texts in use, in file order:
// the added controls window by window (a caption line when the caption is
// not empty, a hint line when the control shows hints), then the messages.
std::vector<AddedLanguageLine> AddedLanguageLines(const std::vector<Form*>& windows);

// The added line `key` names among `windows` and the messages, whatever the
// texts in use are; nullopt for a key that names nothing.
std::optional<AddedLanguageLine> FindAddedLanguageLine(const std::vector<Form*>& windows,
                                                       std::string_view key);

// Splits "key=text" at its first "="; nullopt without one.
std::optional<std::pair<std::string_view, std::string_view>> SplitAddedLine(std::string_view line);

} // namespace vq
