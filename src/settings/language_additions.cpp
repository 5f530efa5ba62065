/*
 * Keeps a table of the controls added to the translated windows, matched by window name and
 * control name. It builds the "key=text" lines a template writes for them and for the message
 * entries from FirstAddedMessage up to MessageTable::Size. It also resolves a key read from a file
 * back to one such line, which applying the text then sets.
 */
#include "settings/language_additions.h"

#include "settings/language_files.h"
#include "ui/form.h"

#include <charconv>

namespace vq {

namespace {

// `translated` false marks a control that is still excluded from the shared layout but gets no
// line of its own.
struct AddedControl {
    std::string_view window;
    std::string_view control;
    bool translated;
};

// The controls this program added to the translated windows.
constexpr AddedControl AddedControls[] = {
    {"Form1", "xpButton6", true},           // Scan with options
    {"Form1", "xpButton15", true},          // Full scan
    {"Form1", "xpButton16", true},          // Ignore list
    {"Form1", "xpButton25", true},          // Language
    {"frmMain", "lblServiceStatus", false}, // the services' status line
    {"FormL", "Label1", true},              // Language files:
};

// Linear search; both the window name and the control name must match.
const AddedControl* addedControl(const Component& component) {
    for (const AddedControl& added : AddedControls)
        if (component.form().name() == added.window && component.name() == added.control)
            return &added;
    return nullptr;
}

// Needs the table's flag and IsTranslatable, so a "-1" hint or an untranslatable kind also rules
// it out.
bool translatedAddition(const Component& component) {
    const AddedControl* added = addedControl(component);
    return added && added->translated && IsTranslatable(component);
}

constexpr std::string_view HintSuffix = ".hint";
constexpr std::string_view MessagePrefix = "message.";

// e.g. window "Form1" and control "xpButton25" give "Form1.xpButton25".
std::string controlKey(const Component& component) {
    return component.form().name() + "." + component.name();
}

// Menu items never get a hint line, as in TranslatableSlots.
bool takesHint(const Component& component) {
    return component.kind() != Kind::MenuItem;
}

} // namespace

bool IsAddedControl(const Component& component) {
    return addedControl(component) != nullptr;
}

std::string AddedLanguageLine::text(const MessageTable& messages) const {
    if (!component) return messages[message];
    return hint ? component->hint() : component->caption();
}

void AddedLanguageLine::apply(std::string text, MessageTable& messages) const {
    if (!component)
        messages[message] = std::move(text);
    else if (hint)
        component->setHint(std::move(text));
    else
        component->setCaption(std::move(text));
}

// Component lines carry message 0 and are unused as messages. Message lines carry a null
// component, so text and apply use the table.
std::vector<AddedLanguageLine> AddedLanguageLines(const std::vector<Form*>& windows) {
    std::vector<AddedLanguageLine> lines;
    for (const Form* window : windows) {
        for (Component* component : window->components()) {
            if (!translatedAddition(*component)) continue;
            if (!component->caption().empty())
                lines.push_back({controlKey(*component), component, false, 0});
            if (takesHint(*component) && component->showHint())
                lines.push_back(
                    {controlKey(*component) + std::string(HintSuffix), component, true, 0});
        }
    }
    for (std::size_t index = FirstAddedMessage; index < MessageTable::Size; ++index)
        lines.push_back(
            {std::string(MessagePrefix) + std::to_string(index), nullptr, false, index});
    return lines;
}

std::optional<AddedLanguageLine> FindAddedLanguageLine(const std::vector<Form*>& windows,
                                                       std::string_view key) {
    // The part after "message." must be only digits, in [FirstAddedMessage, Size). "message.199"
    // gives 199 when in range, while "message.19x" and "message." give nullopt.
    if (key.substr(0, MessagePrefix.size()) == MessagePrefix) {
        const std::string_view digits = key.substr(MessagePrefix.size());
        std::size_t index = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), index);
        if (error != std::errc{} || end != digits.data() + digits.size() || digits.empty() ||
            index < FirstAddedMessage || index >= MessageTable::Size)
            return std::nullopt;
        return AddedLanguageLine{std::string(key), nullptr, false, index};
    }
    // Unlike AddedLanguageLines, a caption or hint key matches even when the caption is empty or
    // hints are off. A file can therefore set texts a template leaves out.
    for (const Form* window : windows) {
        for (Component* component : window->components()) {
            if (!translatedAddition(*component)) continue;
            const std::string caption = controlKey(*component);
            if (key == caption) return AddedLanguageLine{caption, component, false, 0};
            if (takesHint(*component) && key == caption + std::string(HintSuffix))
                return AddedLanguageLine{std::string(key), component, true, 0};
        }
    }
    return std::nullopt;
}

// Only the first "=" splits, so "a=b=c" gives key "a" and text "b=c".
std::optional<std::pair<std::string_view, std::string_view>> SplitAddedLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    return std::pair{line.substr(0, equals), line.substr(equals + 1)};
}

} // namespace vq
