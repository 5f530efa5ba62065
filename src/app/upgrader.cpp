/*
 * Copies the running upgrader's own bytes over the program file beside it, retrying failed writes.
 * It then starts that program whether or not the copy went through, and reports whether it did and
 * how many tries it took.
 */
#include "app/upgrader.h"

#include "base/ansi_text.h"
#include "platform/machine.h"

namespace vq {

UpgraderResult RunUpgrader(Machine& machine, const std::string& exePath) {
    Files& files = machine.files();
    const std::string folder = extractFilePath(exePath);
    const std::string program = folder + ProgramFileName;
    UpgraderResult result;
    std::string image;
    // The running image is readable with sharing; without it there is nothing to copy.
    if (files.readFile(exePath, image).ok() && !image.empty()) {
        while (result.attempts < UpgraderAttempts) {
            ++result.attempts;
            if (files.writeFileAtomic(program, image).ok()) {
                result.copied = true;
                break;
            }
            // No pause follows the last try.
            if (result.attempts < UpgraderAttempts) machine.clock().sleep(UpgraderPauseMs);
        }
    }
    (void)machine.shell().execute("open", program, "", folder, true);
    return result;
}

} // namespace vq
