#include "app/startup.h"

#include "app/action_dialog.h"
#include "app/full_scan_form.h"
#include "app/main_form.h"
#include "app/message_table.h"
#include "app/upgrade_form.h"
#include "settings/ignore_list_form.h"
#include "settings/language_form.h"
#include "settings/log_optimizer_form.h"
#include "settings/report_manager_form.h"
#include "settings/scan_options_form.h"
#include "tools/process_manager_form.h"
#include "tools/quarantine_form.h"

#include "base/ansi_text.h"
#include "platform/machine.h"
#include "ui/ui.h"

#include <memory>
#include <utility>

namespace vq {

namespace {

// The language chosen in the registry is applied here once the language
// loader exists; until then every window keeps its built-in English texts.
void ApplyStoredLanguage(AppContext&) {}

} // namespace

Velqora::Velqora(Machine& machine, Ui& ui, std::string exePath)
    : exePath_(std::move(exePath)), app_(machine, ui, extractFilePath(exePath_)) {}

std::optional<int> Velqora::StartUp() {
    InitMessageTable(app_.messages);

    if (extractFileName(exePath_) == UpgraderFileName) {
        // The upgrader role is not part of this build: end quietly.
        return 0;
    }
    // The leftover of an earlier upgrade.
    const std::string leftover = app_.programFile(UpgraderFileName);
    Files& files = app_.machine.files();
    if (files.fileExists(leftover)) files.deleteFile(leftover);

    app_.ui.setTitle(ApplicationTitle);

    if (!createMainWindow()) return 1;
    createWindows();
    ApplyStoredLanguage(app_);
    return std::nullopt;
}

bool Velqora::createMainWindow() {
    app_.Form1 = &app_.adopt(std::make_unique<TForm1>(app_));
    return app_.Form1->FormCreate();
}

void Velqora::createWindows() {
    app_.Form2 = &app_.adopt(std::make_unique<TForm2>(app_));
    app_.Form3 = &app_.adopt(std::make_unique<TForm3>());
    app_.Form4 = &app_.adopt(std::make_unique<TForm4>());
    app_.Form9 = &app_.adopt(std::make_unique<TForm9>());
    app_.frmMain = &app_.adopt(std::make_unique<TfrmMain>());
    app_.Form12 = &app_.adopt(std::make_unique<TForm12>());
    app_.FormIG = &app_.adopt(std::make_unique<TFormIG>());
    app_.FormL = &app_.adopt(std::make_unique<TFormL>());
    app_.FormR = &app_.adopt(std::make_unique<TFormR>());
    app_.optscan = &app_.adopt(std::make_unique<Toptscan>());
}

int Velqora::Run() {
    app_.ui.run(*app_.Form1);
    return app_.ExitCode;
}

int RunVelqora(Machine& machine, Ui& ui, const std::string& exePath) {
    Velqora program(machine, ui, exePath);
    if (const std::optional<int> ended = program.StartUp()) return *ended;
    return program.Run();
}

} // namespace vq
