/*
 * Walks the scan's alerts in order and hands each selected, present, unprotected file to the
 * injected quarantine function. Each step is logged, and one outcome is recorded per alert. The
 * buttons switch to Abort-only at the start and back at the end. state.ScanAborted is checked
 * right after the message pump that runs before each alert.
 */
#include "engine/alert_quarantine.h"

#include "base/ansi_text.h"
#include "engine/alert_lines.h"
#include "engine/clean_selection.h"
#include "engine/file_presence.h"
#include "engine/message_ids.h"
#include "engine/process_kill.h"
#include "engine/protected_objects.h"
#include "platform/machine.h"

namespace vq {

QuarantineRunReport AddAlertsToQuarantine(QuarantineRunSetup& setup) {
    ScanState& state = setup.state;
    ScanView& view = setup.view;
    Files& files = setup.machine.files();
    ProtectedObjects guard(setup.machine, setup.programFolder);
    const auto now = [&view] { return view.timeText(); };
    const auto text = [&view](std::size_t index) { return view.text(index); };

    view.log("");
    view.log(now() + ": " + text(Msg::QuarantinePleaseWait));
    state.ScanAborted = false;
    view.setButtons({.abort = true, .quickScan = false, .fix = false, .back = false});

    QuarantineRunReport report;
    // Every slot starts as NotReached, so alerts after an abort keep that outcome.
    report.outcomes.assign(state.FileAlerts.size(), QuarantineOutcome::NotReached);
    for (std::size_t i = 0; i < state.FileAlerts.size(); ++i) {
        // Pumped before the abort check, so an abort set while the view handles messages stops the
        // loop before the next alert.
        view.processMessages();
        if (state.ScanAborted) break;
        // Copied: the list stays as it is, but a pump may run anything.
        const TFileList alert = state.FileAlerts[i];
        QuarantineOutcome& outcome = report.outcomes[i];
        if (!AlertSelected(alert, state.FileAlerts, view)) {
            outcome = QuarantineOutcome::NotSelected;
            continue;
        }
        view.setStatus(text(Msg::AddingToQuarantine) + alert.ThreatName);
        view.log(now() + text(Msg::AddingToQuarantineLog) + alert.ThreatName);
        if (!FilePresent(files, alert.Path)) {
            outcome = QuarantineOutcome::NotPresent;
            continue;
        }
        // The own-file test comes before the general one, so the program's own files are logged
        // with the cannot-add message rather than a protection mark.
        const Protection protection = guard.ofPath(alert.Path);
        if (protection == Protection::OwnFile) {
            outcome = QuarantineOutcome::OwnFile;
            view.log(now() + text(Msg::CannotAddFile) + alert.Path);
            continue;
        }
        if (protection != Protection::None) {
            outcome = QuarantineOutcome::Protected;
            view.log(now() + ": " + alert.Path + ProtectedLogSuffix(protection));
            continue;
        }
        (void)KillProcessesOfFile(setup.machine.processes(), alert.Path, nullptr,
                                  guard.spareProcesses());
        if (IsLockedThreat(alert.ThreatName)) {
            outcome = QuarantineOutcome::Locked;
            continue;
        }
        // An empty add function counts as a refusal (NotAdded).
        if (setup.add && setup.add(alert.Path, alert.ThreatName, alert.Md5)) {
            outcome = QuarantineOutcome::Added;
            ++report.added;
            view.log(now() + text(Msg::FileAdded) + alert.Path);
        } else {
            outcome = QuarantineOutcome::NotAdded;
            view.log(now() + text(Msg::CannotAddFile) + alert.Path);
        }
    }
    report.aborted = state.ScanAborted;

    view.log(now() + text(Msg::CurrentProcessFinished));
    view.log(now() + text(Msg::ClickFixToFix));
    // The count covers only Added outcomes; "\r" breaks lines in the message.
    view.tell(intToStr(report.added) + text(Msg::AlertsQuarantined) + "\r\r" + text(Msg::Note) +
                  "\r" + text(Msg::ClickFixToClean),
              text(Msg::Information));
    view.setStatus(text(Msg::ProcessFinished));
    view.setButtons({.abort = false, .quickScan = true, .fix = true, .back = true});
    return report;
}

} // namespace vq
