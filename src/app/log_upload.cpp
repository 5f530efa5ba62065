/*
 * Builds and posts the scan log. UploadLog adds the infected-file summary lines to the snapshot,
 * writes the snapshot to a file in the program folder, and then adds a generated upload name and
 * the file's contents as multipart variables. It then executes the request against the update
 * server.
 */
#include "app/log_upload.h"

#include "app/http_request.h"
#include "engine/system_snapshot.h"
#include "platform/machine.h"
#include "shared/app_context.h"

#include <random>

namespace vq {

std::string UploadName(SystemInfo& system, Clock& clock) {
    // Seeded from the tick count, so two calls within the same tick draw the same number.
    std::minstd_rand random(static_cast<std::minstd_rand::result_type>(clock.tickCount()));
    const unsigned number = std::uniform_int_distribution<unsigned>(0, 9999)(random);
    return "uploads/" + system.userName().valueOr(std::string()) + std::to_string(number) + ".txt";
}

std::string UploadLog(AppContext& app, THttpRequest& request) {
    ScanState& scan = app.scan;
    // The summary lines stay in the snapshot until the next quick scan.
    for (const std::string& line : scan.InfectedSummary.lines())
        (void)AddSnapshotLine(scan.SystemSnapshot, line);
    std::string log;
    // Every line ends in CR LF, the last one too.
    for (const std::string& line : scan.SystemSnapshot)
        log.append(line).append("\r\n");
    Files& files = app.machine.files();
    const std::string path = app.programFile(SendLogFileName);
    if (const Status written = files.writeFile(path, log); !written.ok())
        return "cannot write " + path + " (error " + std::to_string(written.error()) + ")";

    request.setMultipartPOST(true);
    std::string error = request.AddMultipartVar(
        "filename", UploadName(app.machine.systemInfo(), app.machine.clock()));
    // The file is added only after the name was added; the first error is the one returned.
    if (error.empty()) error = request.AddMultipartFile("file", files, path);
    if (!error.empty()) {
        // Nothing is sent; an exchange without a URL only empties the variables.
        request.setURL("");
        (void)request.Execute();
        return error;
    }
    return request.ExecuteUrl("http://" + app.UpdateServer + "/uploads.php");
}

} // namespace vq
