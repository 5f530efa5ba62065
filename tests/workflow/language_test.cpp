// Language files through the whole program: the template "Save default
// language" writes, translated, packed and applied through "Apply" and at
// the next start; the misalignment an emptied caption causes; "Default";
// the layout every translator's file shares and the named lines of the
// controls and messages the program added; and the shipped German translation.

#include "engine/message_ids.h"
#include "workflow/app_harness.h"

#include "app/action_dialog.h"
#include "app/main_form.h"
#include "engine/database_cipher.h"
#include "engine/ignore_lists.h"
#include "settings/language_files.h"
#include "settings/language_form.h"
#include "settings/log_optimizer_form.h"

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

// The shared layout: "begin():", 86 component lines, 179 message lines; the
// added lines follow.
constexpr std::size_t LayoutSlots = 86;
constexpr std::size_t AddedLinesFrom = 1 + LayoutSlots + 179;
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

// Each component and message text with a mark, as a translator would; an
// added line keeps its name and marks its text.
std::vector<std::string> translated(const std::vector<std::string>& templateLines) {
    std::vector<std::string> lines{"Test language", templateLines.at(0)};
    for (std::size_t i = 1; i < templateLines.size(); ++i) {
        const std::size_t equals = templateLines[i].find('=');
        if (i >= AddedLinesFrom && equals != std::string::npos)
            lines.push_back(templateLines[i].substr(0, equals + 1) + "~" +
                            templateLines[i].substr(equals + 1));
        else
            lines.push_back("~" + templateLines[i]);
    }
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
    EXPECT_EQ(english.size(), AddedLinesFrom + 6);
    // Known lines: the main window's first button, the last message read.
    EXPECT_NE(std::find(english.begin(), english.end(), "Scan for viruses"), english.end());
    EXPECT_EQ(english[AddedLinesFrom - 1], "Build log about");
    EXPECT_EQ(english.back(), "message.199=: Ignored (on the ignore list): ");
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
    EXPECT_EQ(later.windows().Form1->xpButton25.caption(), "~Language");
    EXPECT_EQ(later.app().messages[Msg::IgnoredOnList], "~: Ignored (on the ignore list): ");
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
    // Named lines do not move.
    EXPECT_EQ(main.xpButton25.caption(), "~Language");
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

// The layout every translator's file shares, component by component; the
// controls this program added are not in it.
TEST_F(Language, TheLayoutHoldsTheTranslatedWindowsAsTranslatorsKnowThem) {
    const std::vector<std::string> layout = {
        // Main window: home page, results, task manager, startup files, about,
        // services, the hidden menu.
        "Form1.Button4", "Form1.Button5", "Form1.Button8", "Form1.xpButton7", "Form1.Button7",
        "Form1.Button9", "Form1.Button10", "Form1.xpButton1", "Form1.xpButton2", "Form1.xpButton3",
        "Form1.Button17", "Form1.Label1", "Form1.Button6", "Form1.Button1", "Form1.Button3",
        "Form1.xpButton5", "Form1.Button2", "Form1.Label3", "Form1.cbx1", "Form1.Button11",
        "Form1.Button12", "Form1.Button13", "Form1.Label4", "Form1.Button14", "Form1.Button15",
        "Form1.xpButton14", "Form1.Button16", "Form1.Button18", "Form1.Label9", "Form1.xpButton12",
        "Form1.xpButton13", "Form1.xpButton11", "Form1.xpButton9", "Form1.xpButton10",
        "Form1.xpButton8", "Form1.Fixcurrentthreats1", "Form1.AddtoQuarantine1",
        "Form1.Reportfalsepositive1", "Form1.Savescanreport1",
        // Action dialog, full scan, upgrade, quarantine.
        "Form2.Label1", "Form2.Button1", "Form2.Button2", "Form2.Button3", "Form2.c1",
        "Form3.Button3", "Form3.Label1", "Form3.Button1", "Form3.Button2", "Form4.Label1",
        "Form4.Label2", "Form4.Button1", "Form9.Button1", "Form9.Button2", "Form9.Button3",
        "Form9.Button4", "Form9.Button5", "Form9.Button6",
        // Runtime & Process Manager.
        "frmMain.Label1", "frmMain.Label2", "frmMain.cmdServiceStart", "frmMain.cmdServiceStop",
        "frmMain.cmdServiceRestart", "frmMain.cmdServiceChangeStartupMode", "frmMain.Label3",
        "frmMain.Label4", "frmMain.Label5", "frmMain.Label6", "frmMain.Label7", "frmMain.Label8",
        "frmMain.Label9", "frmMain.Label10", "frmMain.mnuInf", "frmMain.N1", "frmMain.mnuDel",
        "frmMain.mnuAutomatic", "frmMain.mnuManual", "frmMain.mnuDisabled",
        // Select language, Log Optimizer.
        "FormL.Button1", "FormL.Button2", "FormL.Button3", "Form12.CheckBox1", "Form12.CheckBox2",
        "Form12.CheckBox3", "Form12.CheckBox4", "Form12.Button1", "Form12.Button2"};
    ASSERT_EQ(layout.size(), LayoutSlots);
    std::vector<std::string> slots;
    for (const LanguageSlot& slot : TranslatableSlots(window().translatedWindows()))
        slots.push_back(slot.component->form().name() + "." + slot.component->name() +
                        (slot.hint ? ".hint" : ""));
    EXPECT_EQ(slots, layout)
        << "a translated window's slots changed: a control the program adds takes its text "
           "through a named line (settings/language_additions.cpp), never a line of the layout";

    // The template: the layout, then the named lines of the additions.
    const std::vector<std::string> english = textsInUse(h);
    ASSERT_EQ(english.size(), AddedLinesFrom + 6);
    EXPECT_EQ(english[1], "Scan for viruses");
    EXPECT_EQ(english[28], "Back"); // the About page's, after which the "Language" button stands
    EXPECT_EQ(english[29], "Services:");
    EXPECT_EQ(english[80], "Save default language");
    EXPECT_EQ(english[86], "Cancel");
    EXPECT_EQ(english[87], "Sending log...");
    EXPECT_EQ(english[AddedLinesFrom - 1], "Build log about");
    EXPECT_EQ(std::vector<std::string>(english.begin() + AddedLinesFrom, english.end()),
              (std::vector<std::string>{
                  "Form1.xpButton6=Scan with options", "Form1.xpButton15=Full scan",
                  "Form1.xpButton16=Ignore list", "Form1.xpButton25=Language",
                  "FormL.Label1=Language files:", "message.199=: Ignored (on the ignore list): "}));
}

// A file made for the layout alone: every line lands where it belongs, and
// the added controls and messages keep their English texts.
TEST_F(Language, AFileWithoutAddedLinesLinesUpAndLeavesTheAdditionsAlone) {
    std::vector<std::string> lines{"Layout only", "begin():"};
    for (int i = 1; i <= 86; ++i)
        lines.push_back("C" + std::to_string(i));
    for (int i = 1; i <= 179; ++i)
        lines.push_back("M" + std::to_string(i));
    lines.push_back("never delivered");
    h.putFile(Languages + "Layout.vlng", CipherText(joined(lines)));
    ASSERT_TRUE(LoadLanguageFile(h.machine.files(), Languages + "Layout.vlng",
                                 window().translatedWindows(), h.app().messages));

    TForm1& main = *h.windows().Form1;
    EXPECT_EQ(main.Button4.caption(), "C1");
    EXPECT_EQ(main.xpButton5.caption(), "C16");
    EXPECT_EQ(main.Button2.caption(), "C17");
    EXPECT_EQ(main.Label3.caption(), "C18");
    EXPECT_EQ(main.Button16.caption(), "C27");
    EXPECT_EQ(main.Button18.caption(), "C28");
    EXPECT_EQ(main.Label9.caption(), "C29");
    EXPECT_EQ(main.Savescanreport1.caption(), "C39");
    EXPECT_EQ(h.windows().Form2->Label1.caption(), "C40");
    EXPECT_EQ(window().Button1.caption(), "C78");
    EXPECT_EQ(window().Button3.caption(), "C80");
    EXPECT_EQ(h.app().messages[0], "M1");
    EXPECT_EQ(h.app().messages[128], "M22");
    EXPECT_EQ(h.app().messages[Msg::SelectLanguage], "M138");
    EXPECT_EQ(h.app().messages[179], "M179");

    EXPECT_EQ(main.xpButton6.caption(), "Scan with options");
    EXPECT_EQ(main.xpButton15.caption(), "Full scan");
    EXPECT_EQ(main.xpButton16.caption(), "Ignore list");
    EXPECT_EQ(main.xpButton25.caption(), "Language");
    EXPECT_EQ(window().Label1.caption(), "Language files:");
    EXPECT_EQ(h.app().messages[Msg::IgnoredOnList], ": Ignored (on the ignore list): ");
    EXPECT_EQ(h.app().messages[180], "Startup ");
}

// Named lines after the messages: a name that names nothing, a line without
// "=" and a text with "=" in it; the last line is never delivered.
TEST_F(Language, AddedLinesAreFoundByTheirNames) {
    std::vector<std::string> lines{"begin():"};
    for (int i = 1; i <= 86; ++i)
        lines.push_back("C" + std::to_string(i));
    for (int i = 1; i <= 179; ++i)
        lines.push_back("M" + std::to_string(i));
    lines.insert(lines.end(), {"message.199=: Passed over (a=b): ", "Form1.Button4=not added",
                               "Form1.Nothing=x", "message.198=x", "message.200=x", "just a note",
                               "FormL.Label1=Files:", "Form1.xpButton25=Sprache"});
    h.putFile(Languages + "Named.vlng", CipherText(joined(lines)));
    ASSERT_TRUE(LoadLanguageFile(h.machine.files(), Languages + "Named.vlng",
                                 window().translatedWindows(), h.app().messages));
    EXPECT_EQ(h.app().messages[Msg::IgnoredOnList], ": Passed over (a=b): ");
    EXPECT_EQ(h.windows().Form1->Button4.caption(), "C1");
    EXPECT_EQ(h.app().messages[198], "Services: (");
    EXPECT_EQ(window().Label1.caption(), "Files:");
    // The last line.
    EXPECT_EQ(h.windows().Form1->xpButton25.caption(), "Language");
}

// The scan's line for a path on the ignore list comes from the language too.
TEST(LanguageScan, AGermanScanLogsAnIgnoredPathInGerman) {
    AppHarness h;
    h.putFile("C:\\Program Files\\Velqora Pro\\files.dat",
              CipherText("Database of 12.03.2014           \r\n[System32Root]\r\n"
                         "[Trojan.Evil]:evil.exe\r\n_end\r\n"));
    h.putFile("C:\\WINDOWS\\system32\\evil.exe", "MZ an evil program");
    ASSERT_EQ(h.startUp(), std::nullopt);
    h.run();
    AddFileIgnoreEntry(h.app().FileIgnoreEntries, "File", "C:\\WINDOWS\\system32\\evil.exe", "", "",
                       0, 0, false, false);
    const std::string source = std::string(VQ_SOURCE_DIR) + "/data/Languages/German.txt";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    h.putFile(Languages + "German.vlng", CipherText(text));
    ASSERT_TRUE(LoadLanguageFile(h.machine.files(), Languages + "German.vlng",
                                 h.windows().FormL->translatedWindows(), h.app().messages));

    h.ui.script().answerBox(MsgResult::Yes, "nach Viren, Schadprogrammen");
    h.ui.script().answerBox(MsgResult::Ok, "frei von dieser Art Viren");
    h.windows().Form1->Button4.click();
    const std::string line = ": Ignoriert (auf der Ignorierliste): C:\\WINDOWS\\system32\\evil.exe";
    const std::vector<std::string>& log = h.windows().Form1->Memo2.lines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& logged) {
                                return logged.size() > line.size() &&
                                       logged.compare(logged.size() - line.size(), line.size(),
                                                      line) == 0;
                            }),
              1)
        << "no German line for the ignored path";
}

// The shipped translation follows the layout, its added lines after it, and
// one more line that is never read. The build packs
// data/Languages/German.txt into Languages\German.vlng.
TEST_F(Language, TheShippedGermanTranslationLinesUpWithTheLayout) {
    const std::string source = std::string(VQ_SOURCE_DIR) + "/data/Languages/German.txt";
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::vector<std::string> lines = crLfLines(text);
    // A title, "begin():", the layout, six added lines, the line never read.
    ASSERT_EQ(lines.size(), 274u);
    EXPECT_EQ(lines[1], "begin():");
    EXPECT_EQ(lines[2], "Nach Viren suchen");
    EXPECT_EQ(lines[87], "Abbrechen");                  // the Log Optimizer's "Cancel"
    EXPECT_EQ(lines[88], "Protokoll wird gesendet..."); // message 0
    EXPECT_EQ(lines[266], "Protokoll erstellen \xfc"
                          "ber"); // message 179
    EXPECT_EQ(lines[273], "_end");

    // Packed as the build packs it.
    h.putFile(Languages + "German.vlng", CipherText(text));
    ASSERT_TRUE(LoadLanguageFile(h.machine.files(), Languages + "German.vlng",
                                 window().translatedWindows(), h.app().messages));
    TForm1& main = *h.windows().Form1;
    EXPECT_EQ(main.Button4.caption(), "Nach Viren suchen");
    EXPECT_EQ(main.Button17.caption(), "Schlie\xdf"
                                       "en");
    EXPECT_EQ(main.Button2.caption(), "Beheben");
    EXPECT_EQ(main.Label3.caption(), "Aktive Prozesse:");
    EXPECT_EQ(main.Button18.caption(), "Zur\xfc"
                                       "ck");
    EXPECT_EQ(main.Label9.caption(), "Dienste:");
    EXPECT_EQ(main.Savescanreport1.caption(), "Suchbericht speichern");
    EXPECT_EQ(window().Button1.caption(), "\xdc"
                                          "bernehmen");
    EXPECT_EQ(window().Button3.caption(), "Standardsprache speichern");
    EXPECT_EQ(h.windows().Form12->Button2.caption(), "Abbrechen");
    EXPECT_EQ(h.app().messages[0], "Protokoll wird gesendet...");
    EXPECT_EQ(h.app().messages[Msg::SelectLanguage], "Sprache w\xe4hlen.");
    EXPECT_EQ(h.app().messages[179], "Protokoll erstellen \xfc"
                                     "ber");
    // The added lines.
    EXPECT_EQ(main.xpButton6.caption(), "Suche mit Optionen");
    EXPECT_EQ(main.xpButton15.caption(), "Volle Suche");
    EXPECT_EQ(main.xpButton16.caption(), "Ignorierliste");
    EXPECT_EQ(main.xpButton25.caption(), "Sprache");
    EXPECT_EQ(window().Label1.caption(), "Sprachdateien:");
    EXPECT_EQ(h.app().messages[Msg::IgnoredOnList], ": Ignoriert (auf der Ignorierliste): ");
}
