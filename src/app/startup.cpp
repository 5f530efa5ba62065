/*
 * Creates and owns the program's windows and routes the navigator's requests to them. runVelqora
 * builds a Velqora, calls startUp and, unless that returns an exit code, runs the message loop on
 * Form1. Start-up either runs as the upgrader, when the executable has the upgrader's file name,
 * or reads the update server, removes a leftover upgrader, creates Form1, then the other windows,
 * and applies the stored language. Each navigator method checks that its window exists, so a call
 * before the window is created does nothing.
 */
#include "app/startup.h"

#include "app/update_host.h"
#include "app/upgrader.h"
#include "base/ansi_text.h"
#include "engine/registry_locations.h"
#include "platform/machine.h"
#include "ui/ui.h"

#include <initializer_list>
#include <utility>

namespace vq {

std::vector<Form*> ProgramWindows::translated() const {
    std::vector<Form*> result;
    // This order differs from creation order (FormL before Form12) and leaves out FormIG, FormR
    // and optscan; it must match the order the language file expects.
    for (Form* window :
         std::initializer_list<Form*>{Form1.get(), Form2.get(), Form3.get(), Form4.get(),
                                      Form9.get(), frmMain.get(), FormL.get(), Form12.get()}) {
        if (window != nullptr) result.push_back(window);
    }
    return result;
}

std::vector<Form*> ProgramWindows::inCreationOrder() const {
    std::vector<Form*> result;
    // This must list the windows as createWindows creates them, so the destructor can remove them
    // newest first.
    for (Form* window : std::initializer_list<Form*>{
             Form1.get(), Form2.get(), Form3.get(), Form4.get(), Form9.get(), frmMain.get(),
             Form12.get(), FormIG.get(), FormL.get(), FormR.get(), optscan.get()}) {
        if (window != nullptr) result.push_back(window);
    }
    return result;
}

Velqora::Velqora(Machine& machine, Ui& ui, std::string exePath)
    : exePath_(std::move(exePath)), app_(machine, ui, extractFilePath(exePath_)),
      quarantine_(machine, app_.programFolder(), [this] { app_.ui.processMessages(); }),
      lists_(machine, app_.programFile(RegistryLocationsFile)) {}

Velqora::~Velqora() {
    // The backend must not keep a window it outlives.
    const std::vector<Form*> windows = windows_.inCreationOrder();
    // Only unregisters; the windows themselves are destroyed afterwards with windows_, which is
    // destroyed before lists_ and the other members declared above it.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        app_.ui.removeForm(**it);
}

std::optional<int> Velqora::startUp() {
    InitMessageTable(app_.messages);

    if (extractFileName(exePath_) == UpgraderFileName) {
        (void)RunUpgrader(app_.machine, exePath_);
        // The upgrader role returns 0 whatever RunUpgrader reports, before any title or window is
        // set up.
        return 0;
    }
    app_.UpdateServer = ReadUpdateServer(app_.machine.systemInfo());
    // The leftover of an earlier upgrade.
    const std::string leftover = app_.programFile(UpgraderFileName);
    Files& files = app_.machine.files();
    // A leftover that cannot be removed now goes with a later start.
    if (files.fileExists(leftover)) (void)files.deleteFile(leftover);

    app_.ui.setTitle(ApplicationTitle);

    // When Form1's FormCreate fails no other window is created; the destructor then unregisters
    // only Form1, since inCreationOrder skips empty slots.
    if (!createMainWindow()) return 1;
    createWindows();
    // Done last, because FormL needs the list passed to setTranslatedWindows in createWindows.
    windows_.FormL->applyStoredLanguage();
    return std::nullopt;
}

template <class T> void Velqora::adopt(std::unique_ptr<T>& slot, std::unique_ptr<T> window) {
    // The form is registered before the slot takes it, so every window in a slot is known to the
    // Ui.
    app_.ui.addForm(*window);
    slot = std::move(window);
}

bool Velqora::createMainWindow() {
    adopt(windows_.Form1, std::make_unique<TForm1>(app_, *this, quarantine_, lists_));
    return windows_.Form1->FormCreate();
}

void Velqora::createWindows() {
    adopt(windows_.Form2, std::make_unique<TForm2>(app_, *this));
    // Form3 takes Form1's scan view, so it needs Form1 to exist first.
    adopt(windows_.Form3, std::make_unique<TForm3>(app_, *this, windows_.Form1->scanView()));
    adopt(windows_.Form4, std::make_unique<TForm4>(app_, *this));
    adopt(windows_.Form9, std::make_unique<TForm9>(app_, quarantine_));
    adopt(windows_.frmMain, std::make_unique<TfrmMain>(app_, lists_, quarantine_));
    // The Runtime & Process Manager and the Service Manager page show them.
    lists_.reload();
    // Built before Form12, which keeps a reference to it; as a member declared before windows_ it
    // is destroyed after the windows.
    reportHost_ = std::make_unique<MainReportHost>(app_, *windows_.Form1, lists_);
    adopt(windows_.Form12, std::make_unique<TForm12>(app_, *reportHost_));
    adopt(windows_.FormIG, std::make_unique<TFormIG>(app_));
    adopt(windows_.FormL, std::make_unique<TFormL>(app_, exePath_));
    // Every window in translated() exists by now; FormR and optscan, still to come, are not among
    // them.
    windows_.FormL->setTranslatedWindows(windows_.translated());
    adopt(windows_.FormR,
          std::make_unique<TFormR>(
              app_, *this, lists_,
              [this](const std::string& path, const std::string& task, const std::string& md5) {
                  return quarantine_.QuarantineKeepCopy(path, task, md5);
              }));
    adopt(windows_.optscan, std::make_unique<Toptscan>(app_));
}

int Velqora::run() {
    app_.ui.run(*windows_.Form1);
    // The exit code is whatever a window left in app_ by the time the loop ended.
    return app_.ExitCode;
}

void Velqora::show(ProgramWindow window) {
    Form* target = nullptr;
    switch (window) {
    case ProgramWindow::FullScan:
        target = windows_.Form3.get();
        break;
    case ProgramWindow::Upgrade:
        target = windows_.Form4.get();
        break;
    case ProgramWindow::Quarantine:
        target = windows_.Form9.get();
        break;
    case ProgramWindow::ProcessManager:
        target = windows_.frmMain.get();
        break;
    case ProgramWindow::LogOptimizer:
        target = windows_.Form12.get();
        break;
    case ProgramWindow::IgnoreList:
        target = windows_.FormIG.get();
        break;
    case ProgramWindow::Language:
        target = windows_.FormL.get();
        break;
    case ProgramWindow::ReportManager:
        target = windows_.FormR.get();
        break;
    case ProgramWindow::ScanOptions:
        target = windows_.optscan.get();
        break;
    }
    // Nothing to show before start-up has created the windows.
    if (target != nullptr) target->show();
}

void Velqora::scanForViruses() {
    if (windows_.Form1) windows_.Form1->scanForViruses();
}

void Velqora::fullReportLog() {
    if (windows_.Form1) windows_.Form1->fullReportLog();
}

void Velqora::setMainWindowEnabled(bool enabled) {
    if (windows_.Form1) windows_.Form1->setEnabled(enabled);
}

void Velqora::stopServiceByPath(const std::string& path) {
    // The result of StopServiceByPath is dropped.
    if (windows_.frmMain) (void)windows_.frmMain->StopServiceByPath(path);
}

void Velqora::fixSelectedAlerts() {
    if (windows_.Form1) windows_.Form1->fixSelectedAlerts();
}

void Velqora::showSnapshotProgress(const std::string& path) {
    if (windows_.FormR) windows_.FormR->showSnapshotProgress(path);
}

void Velqora::startUpgrade(const std::string& topLabel) {
    if (windows_.Form4) windows_.Form4->startUpgrade(topLabel);
}

void Velqora::offerActionDialog() {
    if (windows_.Form2) windows_.Form2->offerAfterUpdate();
}

int runVelqora(Machine& machine, Ui& ui, const std::string& exePath) {
    Velqora program(machine, ui, exePath);
    // A start-up that ends early returns its code without ever entering the message loop.
    if (const std::optional<int> ended = program.startUp()) return *ended;
    return program.run();
}

} // namespace vq
