// Language files through the whole program: the template "Save default
// language" writes, translated, packed and applied through "Apply" and at
// the next start; the misalignment an emptied caption causes; "Default";
// and the shipped German translation against the windows as they are now.

#include "engine/message_ids.h"
#include "workflow/app_harness.h"

#include "app/main_form.h"
#include "engine/database_cipher.h"
#include "settings/language_files.h"
#include "settings/language_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace vq;
using namespace vq::testing;

namespace {

const std::string Languages = "C:\\Program Files\\Velqora Pro\\Languages\\";
const std::string TemplatePath = "C:\\Program Files\\Velqora Pro\\Default.txt";

std::vector<std::string> crLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Each component and message text with a mark, as a translator would.
std::vector<std::string> translated(const std::vector<std::string>& templateLines) {
    std::vector<std::string> lines{"Test language", templateLines.at(0)};
    for (std::size_t i = 1; i < templateLines.size(); ++i)
        lines.push_back("~" + templateLines[i]);
    // The line the reader never delivers.
    lines.push_back("end");
    return lines;
}

// The texts of every slot and of every message read by a language file.
std::vector<std::string> textsInUse(AppHarness& h) {
    return crLfLines(
        LanguageTemplateText(h.windows().FormL->translatedWindows(), h.app().messages));
}

void start(AppHarness& harness) {
    harness.putDatabase("Database of 12.03.2014           ");
    ASSERT_EQ(harness.startUp(), std::nullopt);
    harness.run();
}

// "Save default language" into TemplatePath; the template's lines.
std::vector<std::string> saveTemplate(AppHarness& h) {
    TFormL& window = *h.windows().FormL;
    window.show();
    h.ui.script().answerSaveFile(TemplatePath);
    h.ui.script().answerBox(MsgResult::Ok, "Language saved!");
    window.Button3.click();
    window.close();
    return crLfLines(h.machine.files().contents(TemplatePath).value_or(""));
}

// Chooses the file in the window's list and presses "Apply".
void apply(AppHarness& h, const std::string& name) {
    TFormL& window = *h.windows().FormL;
    window.show();
    for (std::size_t i = 0; i < window.List1.lineCount(); ++i)
        if (window.List1.line(i).text == name) window.List1.userSelect(static_cast<int>(i));
    ASSERT_TRUE(window.Button1.enabled());
    window.Button1.click();
    EXPECT_FALSE(window.visible());
}

std::string storedLanguage(AppHarness& h) {
    return h.machine.registry()
        .readString(RootKey::CurrentUser, LanguageKey, LanguageValue)
        .valueOr("<none>");
}

void storeLanguage(AppHarness& h, const std::string& name) {
    ASSERT_TRUE(h.machine.registry().createKey(RootKey::CurrentUser, LanguageKey).ok());
    ASSERT_TRUE(h.machine.registry()
                    .writeString(RootKey::CurrentUser, LanguageKey, LanguageValue, name)
                    .ok());
}

class Language : public ::testing::Test {
  protected:
    void SetUp() override { start(h); }
    TFormL& window() { return *h.windows().FormL; }

    AppHarness h;
};

} // namespace

TEST_F(Language, TheTemplateHoldsEveryTextInUseAndATranslationGivesEachItsLineBack) {
    const std::vector<std::string> english = saveTemplate(h);
    ASSERT_FALSE(h.ui.boxes().empty());
    ASSERT_EQ(h.ui.boxes().back().options.text, "Language saved!");
    ASSERT_EQ(english.front(), "begin():");
    EXPECT_EQ(english.size(), 1 + TranslatableSlots(window().translatedWindows()).size() + 179);
    // Known lines: the main window's first button, the last message read.
    EXPECT_NE(std::find(english.begin(), english.end(), "Scan for viruses"), english.end());
    EXPECT_EQ(english.back(), defaultMessage(179));
    // Names and dates (hint "-1") take no line.
    EXPECT_EQ(std::find(english.begin(), english.end(), "Orvandel Solutions"), english.end());

    const std::string packed = CipherText(joined(translated(english)));
    std::vector<std::string> expected = translated(english);
    expected.erase(expected.begin()); // the title line
    expected.pop_back();              // the line never delivered

    // "Apply" in a program that found the file at its start.
    AppHarness later;
    later.putFile(Languages + "Test.vlng", packed);
    start(later);
    ASSERT_EQ(later.windows().FormL->List1.lineCount(), 1u);
    EXPECT_EQ(later.windows().FormL->currentLanguage(), "English");
    apply(later, "Test.vlng");
    EXPECT_EQ(storedLanguage(later), "Test.vlng");
    EXPECT_EQ(later.windows().FormL->currentLanguage(), "Test.vlng");
    EXPECT_EQ(textsInUse(later), expected);
    EXPECT_EQ(later.windows().Form1->Button4.caption(), "~Scan for viruses");
    EXPECT_EQ(later.app().messages[Msg::SelectLanguage], "~Select language.");
    // Entries a file never holds keep their texts.
    EXPECT_EQ(later.app().messages[169], defaultMessage(169));
    EXPECT_EQ(later.app().messages[180], defaultMessage(180));

    // The next start applies the stored choice.
    AppHarness restarted;
    restarted.putFile(Languages + "Test.vlng", packed);
    storeLanguage(restarted, "Test.vlng");
    start(restarted);
    EXPECT_EQ(restarted.windows().FormL->currentLanguage(), "Test.vlng");
    EXPECT_EQ(textsInUse(restarted), expected);
    // A template saved now holds the translated texts.
    EXPECT_EQ(saveTemplate(restarted), expected);
}

TEST_F(Language, AnEmptiedCaptionShiftsTheLinesAtTheNextLoad) {
    const std::vector<std::string> english = textsInUse(h);
    std::vector<std::string> lines = translated(english);
    // The main window's "Update" emptied by the translator.
    const auto update = std::find(lines.begin(), lines.end(), "~Update");
    ASSERT_NE(update, lines.end());
    const std::string next = *(update + 1);
    const std::string afterNext = *(update + 2);
    *update = "";

    AppHarness once;
    once.putFile(Languages + "Shift.vlng", CipherText(joined(lines)));
    start(once);
    apply(once, "Shift.vlng");
    TForm1& main = *once.windows().Form1;
    EXPECT_EQ(main.Button5.caption(), "");
    EXPECT_EQ(main.Button8.caption(), next);

    // "Update" has no caption slot any more: every later component reads
    // the line before its own, and the last message line is left over.
    apply(once, "Shift.vlng");
    EXPECT_EQ(main.Button8.caption(), "");
    EXPECT_EQ(main.xpButton7.caption(), next);
    EXPECT_EQ(once.app().messages[179], "~" + std::string(defaultMessage(178)));
}

TEST_F(Language, WithoutLanguagesTheListIsEmptyAndApplyStaysOff) {
    window().show();
    EXPECT_EQ(window().List1.lineCount(), 0u);
    EXPECT_FALSE(window().Button1.enabled());
    window().Button1.click();
    EXPECT_EQ(storedLanguage(h), "<none>");
}

TEST_F(Language, AStoredDefaultOrAFileWithoutBeginKeepsTheBuiltInTexts) {
    for (const char* stored : {"Default", "Broken.vlng", "Missing.vlng"}) {
        AppHarness other;
        other.putFile(Languages + "Broken.vlng", CipherText("no begin line\r\nScan\r\nmore\r\n"));
        storeLanguage(other, stored);
        start(other);
        EXPECT_EQ(other.windows().Form1->Button4.caption(), "Scan for viruses") << stored;
        EXPECT_EQ(other.app().messages[Msg::SelectLanguage], "Select language.") << stored;
        EXPECT_EQ(other.windows().FormL->currentLanguage(), stored);
    }
}

TEST_F(Language, DefaultStoresTheChoiceAndStartsTheProgramAnew) {
    window().show();
    window().Button2.click();
    EXPECT_EQ(storedLanguage(h), "Default");
    const std::vector<ExecuteCall> started = h.machine.shell().executed();
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].verb, "open");
    EXPECT_EQ(started[0].file, ProgramPath);
    EXPECT_EQ(h.app().ExitCode, 1);
    EXPECT_TRUE(h.ui.terminated());
}

TEST_F(Language, TheMainWindowOpensTheLanguageWindowFromItsAboutPage) {
    h.windows().Form1->Note1.setActivePage(TForm1::AboutPage);
    ASSERT_TRUE(h.windows().Form1->xpButton25.click());
    EXPECT_TRUE(window().visible());
    EXPECT_EQ(h.windows().Form1->sb1.panelText(0), "Select language.");
}

// The shipped translation must follow the windows as they are: one line per
// slot and per message, and one more that is never read. The build packs
// data/Languages/German.txt into Languages\German.vlng.
TEST_F(Language, TheShippedGermanTranslationLinesUpWithTheWindows) {
    const std::string source = std::string(VQ_SOURCE_DIR) + "/data/Languages/German.txt";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::vector<std::string> lines = crLfLines(text);
    const auto begin = std::find(lines.begin(), lines.end(), "begin():");
    ASSERT_NE(begin, lines.end());
    const std::size_t slots = TranslatableSlots(window().translatedWindows()).size();
    EXPECT_EQ(static_cast<std::size_t>(lines.end() - begin), 1 + slots + 179 + 1)
        << "data/Languages/German.txt no longer lines up with the windows: save a new template "
           "with \"Save default language\" and translate the lines that moved";

    // Packed as the build packs it.
    h.putFile(Languages + "German.vlng", CipherText(text));
    ASSERT_TRUE(LoadLanguageFile(h.machine.files(), Languages + "German.vlng",
                                 window().translatedWindows(), h.app().messages));
    EXPECT_EQ(h.windows().Form1->Button4.caption(), "Nach Viren suchen");
    EXPECT_EQ(h.windows().Form1->Button17.caption(), "Schlie\xdf"
                                                     "en");
    EXPECT_EQ(window().Button3.caption(), "Standardsprache speichern");
    for (const std::string& text : textsInUse(h))
        EXPECT_NE(text, "_end");
}
