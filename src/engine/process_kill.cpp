/*
 * Ends running processes matched either by executable name or by image path. Both public calls
 * hand a predicate to KillMatching. KillMatching takes one process list, skips this program's own
 * process and any that spare keeps, and ends the rest. It reports only the outcome of the last
 * attempt. KillProcessesOfFile reads an image path only for processes whose listed name already
 * matches.
 */
#include "engine/process_kill.h"

#include "base/ansi_text.h"
#include "platform/processes.h"

namespace vq {

namespace {

// Lengths are compared first, so texts of different length fail without lowering either.
bool sameAsciiText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && asciiLowerCase(a) == asciiLowerCase(b);
}

} // namespace

namespace {

// Ends every listed process but this program for which `matches` says true
// and `spare` does not; the shared contract of the two kills below.
int KillMatching(Processes& processes, std::size_t* ended,
                 const std::function<bool(std::uint32_t pid)>& spare,
                 const std::function<bool(const ProcessEntry&)>& matches,
                 KillWait wait = KillWait::UntilEnded) {
    if (ended != nullptr) *ended = 0;
    const auto list = processes.list();
    if (!list) return -1;
    const std::uint32_t self = processes.currentProcessId();
    // Starting at -1 makes a list with no match return -1. Each attempt overwrites the result, so
    // an early failure followed by a success returns 1.
    int result = -1;
    for (const ProcessEntry& entry : *list) {
        if (entry.pid == self || !matches(entry)) continue;
        if (spare && spare(entry.pid)) continue;
        const Status done = wait == KillWait::UntilEnded
                                ? processes.terminate(entry.pid, 0)
                                : processes.requestTermination(entry.pid, 0);
        result = done.ok() ? 1 : -1;
        // Only successes are counted, so ended can be above zero while the result is -1 after a
        // failed last attempt.
        if (result == 1 && ended != nullptr) ++*ended;
    }
    return result;
}

} // namespace

int KillProcessesByName(Processes& processes, const std::string& name, std::size_t* ended,
                        const std::function<bool(std::uint32_t pid)>& spare, KillWait wait) {
    return KillMatching(
        processes, ended, spare,
        [&name](const ProcessEntry& entry) {
            // Either the listed name's file part or the whole listed text may match: "notepad.exe"
            // matches a listed "C:\Windows\notepad.exe" and a bare "notepad.exe".
            return sameAsciiText(extractFileName(entry.exeName), name) ||
                   sameAsciiText(entry.exeName, name);
        },
        wait);
}

int KillProcessesOfFile(Processes& processes, const std::string& path, std::size_t* ended,
                        const std::function<bool(std::uint32_t pid)>& spare) {
    const std::string name = extractFileName(path);
    // A path ending in a separator has no file name; it ends nothing and reports -1 with ended set
    // to 0, as an unreadable list would.
    if (name.empty()) {
        if (ended != nullptr) *ended = 0;
        return -1;
    }
    return KillMatching(processes, ended, spare, [&](const ProcessEntry& entry) {
        // The list names each image's file: only namesakes are opened, as
        // opening a process costs milliseconds.
        if (!samePath(extractFileName(entry.exeName), name)) return false;
        const Result<std::string> image = processes.imagePath(entry.pid);
        return image && !image->empty() && samePath(*image, path);
    });
}

} // namespace vq
