/*
 * Builds the start-up action dialog, wires it to the navigator, and keeps its one "show next time"
 * setting in the current user's registry. The constructor lays out the controls, connects the
 * buttons and the one-second timer, then loads the stored setting into c1. offerAfterUpdate only
 * arms Timer1 while c1 is ticked. Showing the dialog disables the main window. Closing it enables
 * the main window again and writes c1 back, so the value saved is whatever the box holds when the
 * dialog closes.
 */
#include "app/action_dialog.h"

#include "shared/app_context.h"
#include "shared/navigator.h"

#include "platform/machine.h"

#include <cstdint>
#include <optional>

namespace vq {

TForm2::TForm2(AppContext& app, Navigator& navigator)
    : Form("Form2", "Select your action", 340, 190),
      Label1(add<Label>("Label1", "Welcome, Velqora Pro", {12, 10, 316, 20})),
      GroupBox1(add<GroupBox>("GroupBox1", "Please Select your action:", {12, 38, 316, 80})),
      Button1(add<Button>("Button1", "Scan for viruses", {12, 30, 140, 26}, GroupBox1)),
      Button2(add<Button>("Button2", "Full report log", {164, 30, 140, 26}, GroupBox1)),
      Button3(add<Button>("Button3", "Close action window", {188, 154, 140, 26})),
      c1(add<CheckBox>("c1", "Show this dialog next time on startup.", {12, 126, 316, 20})),
      Timer1(add<Timer>("Timer1")), app_(app), navigator_(navigator) {
    setBorderStyle(BorderStyle::Dialog);
    setPosition(FormPosition::ScreenCenter);
    setMinimizeBox(false);
    setMaximizeBox(false);
    Label1.setFont({.bold = true, .pointSize = 10});
    c1.setChecked(true);
    Timer1.setInterval(1000);

    Button1.OnClick = [this] {
        close();
        navigator_.scanForViruses();
    };
    Button2.OnClick = [this] {
        navigator_.fullReportLog();
        close();
    };
    Button3.OnClick = [this] { close(); };
    // The timer is switched off before showing, so one offer brings the dialog up once and not
    // every second.
    Timer1.OnTimer = [this] {
        Timer1.setEnabled(false);
        show();
    };
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };

    readSetting();
}

void TForm2::offerAfterUpdate() {
    if (c1.checked()) Timer1.setEnabled(true);
}

void TForm2::readSetting() {
    Registry& registry = app_.machine.registry();
    // Without the key the box keeps its design state; a key without a
    // readable value counts as "show". Reading never creates the key.
    if (!registry.keyExists(RootKey::CurrentUser, ActionDialogKey)) return;
    const Result<std::uint32_t> stored =
        registry.readDWord(RootKey::CurrentUser, ActionDialogKey, ActionDialogValue);
    // Example: a missing or unreadable value ticks the box, a stored 0 unticks it, and any other
    // number, such as 1 or 7, ticks it.
    c1.setChecked(!stored || *stored != 0);
}

void TForm2::writeSetting() {
    // A registry failure never stops the program.
    (void)app_.machine.registry().writeDWord(RootKey::CurrentUser, ActionDialogKey,
                                             ActionDialogValue, c1.checked() ? 1 : 0);
}

void TForm2::FormShow() {
    navigator_.setMainWindowEnabled(false);
}

void TForm2::FormClose() {
    navigator_.setMainWindowEnabled(true);
    writeSetting();
}

} // namespace vq
