/*
 * Builds the Log Optimizer dialog. Its four check boxes read and write the section flags in
 * app.ReportChoices, so each opening of the dialog shows the flags as they were last left. The
 * constructor gives FullReportLog the app's report mode, report line, scan-abort flag, sections
 * and messages, together with the host and the full report file path. "Build log" hides the dialog
 * and then starts the build; Cancel only closes it.
 */
#include "settings/log_optimizer_form.h"

#include "engine/message_ids.h"
#include "shared/app_context.h"

#include <initializer_list>
#include <utility>

namespace vq {

TForm12::TForm12(AppContext& app, FullReportHost& host)
    : Form("Form12", "Log Optimizer", 260, 170),
      GroupBox1(add<GroupBox>("GroupBox1", "Build log about", {8, 6, 244, 118})),
      CheckBox1(add<CheckBox>("CheckBox1", "Infected files.", {12, 20, 220, 20}, GroupBox1)),
      CheckBox2(add<CheckBox>("CheckBox2", "Active processes.", {12, 44, 220, 20}, GroupBox1)),
      CheckBox3(add<CheckBox>("CheckBox3", "Startup files.", {12, 68, 220, 20}, GroupBox1)),
      CheckBox4(add<CheckBox>("CheckBox4", "Active Services.", {12, 92, 220, 20}, GroupBox1)),
      Button1(add<Button>("Button1", "Build log", {48, 134, 96, 26})),
      Button2(add<Button>("Button2", "Cancel", {156, 134, 96, 26})), app_(app),
      log_(app.machine,
           ReportShared{.reportMode = app.ReportMode,
                        .reportLine = app.ReportLine,
                        .scanAborted = app.scan.ScanAborted,
                        .sections = app.ReportChoices,
                        .messages = app.messages},
           host, app.programFile(FullReportFileName)) {
    setBorderStyle(BorderStyle::Dialog);
    setPosition(FormPosition::ScreenCenter);
    setMinimizeBox(false);
    setMaximizeBox(false);
    // The dialog stays above other windows while it is shown.
    setStayOnTop(true);

    ReportSections& choices = app_.ReportChoices;
    // Each box is paired with the flag it mirrors. The box starts from the flag's value, and every
    // click copies its checked state back, so a flag changes on the click itself, not on "Build
    // log".
    const std::pair<CheckBox*, bool*> boxes[] = {{&CheckBox1, &choices.infectedFiles},
                                                 {&CheckBox2, &choices.activeProcesses},
                                                 {&CheckBox3, &choices.startupFiles},
                                                 {&CheckBox4, &choices.activeServices}};
    for (const auto& entry : boxes) {
        // Named copies: clang 14 cannot capture structured bindings.
        CheckBox* box = entry.first;
        bool* flag = entry.second;
        box->setChecked(*flag);
        box->OnClick = [box, flag] { *flag = box->checked(); };
    }
    Button1.OnClick = [this] { Button1Click(); };
    Button2.OnClick = [this] { close(); };
    OnShow = [this] { FormShow(); };
}

void TForm12::FormShow() {
    // The caption is read from the message table on every show, so a language applied after
    // construction still reaches the group box.
    GroupBox1.setCaption(app_.messages[Msg::BuildLogAbout]);
}

void TForm12::Button1Click() {
    // The dialog is hidden first, so it is off screen while BuildFullReportLog runs.
    hide();
    log_.BuildFullReportLog();
}

} // namespace vq
