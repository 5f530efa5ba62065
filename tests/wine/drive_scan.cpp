// The drive scan on the real file system: plants a detected file and copies
// of it below TREE, makes the detected file an alert, scans every fixed drive
// for copies and writes what it found to OUT, one line each:
//   drives: C:\ ...        the roots walked
//   copy: PATH             every copy alert
//   log: LINE              the scan's log lines
//   checked: N             files the walk looked at
//   entry: NAME ATTRIBUTES the entries of TREE as a listing gives them
//   done                   the scan came to its end
// Usage: drive_scan.exe TREE OUT
#include <windows.h>

#include "engine/drive_copy_scan.h"
#include "engine/file_md5.h"
#include "engine/message_ids.h"
#include "engine/scan_state.h"
#include "engine/scan_view.h"
#include "platform/win32/win32_machine.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A scan view that shows nothing. It returns fixed English texts, counts alert lines instead of
// drawing them, copies log lines to the output file and counts "Checking " statuses as files
// looked at.
class FileView : public vq::ScanView {
  public:
    explicit FileView(FILE* out) : out_(out) {}
    // Message ids the scan may use without a text here come back as "<index>", for example 7 gives
    // "<7>", so an unexpected id is still visible in the log.
    std::string text(std::size_t index) override {
        switch (index) {
        case vq::Msg::InfectedFile:
            return ": Infected file (";
        case vq::Msg::ScanningPleaseWait:
            return ": Scanning, please wait...";
        case vq::Msg::Scanning:
            return "Scanning...";
        case vq::Msg::Checking:
            return "Checking ";
        case vq::Msg::DangerousFilesFound:
            return " Dangerous files have been found on your computer.";
        default:
            return std::string("<").append(std::to_string(index)).append(">");
        }
    }
    std::string timeText() override { return "t"; }
    // lines_ only tracks how many alert lines would exist, with adds and deletes moving it by one.
    int alertLineCount() override { return lines_; }
    void clearAlertLines() override { lines_ = 0; }
    void addAlertLine(const std::string&) override { ++lines_; }
    void addUncheckedAlertLine(const std::string&) override { ++lines_; }
    void addDisabledLine(const std::string&) override { ++lines_; }
    void addHeaderLine(const std::string&) override { ++lines_; }
    void deleteAlertLine(int) override { --lines_; }
    void setAlertLineText(int, const std::string&) override {}
    void tickAlertLine(int) override {}
    // Every alert line counts as ticked.
    bool alertLineChecked(int) override { return true; }
    void clearLog() override {}
    void log(const std::string& line) override { std::fprintf(out_, "log: %s\n", line.c_str()); }
    void setStatus(const std::string& text) override {
        // rfind from position 0 is a prefix test, so each status that starts with "Checking "
        // counts one file.
        if (text.rfind("Checking ", 0) == 0) ++checked;
    }
    void setButtons(const vq::ScanButtons&) override {}
    // Pumps this thread's waiting messages so the scan's calls to it keep window messages flowing
    // during the walk.
    void processMessages() override {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    void tell(const std::string&, const std::string&) override {}
    void tellError(const std::string&, const std::string&) override {}
    // Every question the scan asks is answered no.
    bool ask(const std::string&, const std::string&) override { return false; }
    // Read by WinMain after the scan for the "checked:" line.
    long checked = 0;

  private:
    FILE* out_;
    int lines_ = 0;
};

bool writeFile(vq::Files& files, const std::string& path, const std::string& data) {
    return files.writeFile(path, data).ok();
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    if (__argc < 3) return 2;
    const std::string tree = __argv[1];
    FILE* out = std::fopen(__argv[2], "w");
    if (out == nullptr) return 2;

    vq::Win32Machine machine;
    vq::Files& files = machine.files();
    const std::string payload = "a detected program's bytes, planted for the drive scan\r\n";
    const std::string detected = tree + "\\bad\\evil.exe";
    const std::string copy = tree + "\\deep\\a\\b\\copy.bin";
    // The detected file and the copy are identical, while other.bin has the same size with
    // different bytes, so only a content match makes it a copy.
    const std::string other = tree + "\\deep\\other.bin"; // same size, other bytes
    std::string otherBytes = payload;
    // Changing one byte in place keeps the length equal to the payload's.
    otherBytes[0] = 'A';
    // The zero-byte empty.exe is planted too. Any failing step ends the run with exit code 3 after
    // writing an error line.
    if (!files.createDirectories(tree + "\\bad") ||
        !files.createDirectories(tree + "\\deep\\a\\b") || !writeFile(files, detected, payload) ||
        !writeFile(files, copy, payload) || !writeFile(files, other, otherBytes) ||
        !writeFile(files, tree + "\\empty.exe", "")) {
        std::fprintf(out, "error: cannot plant the files\n");
        std::fclose(out);
        return 3;
    }

    vq::ScanState state;
    // Each alert carries the MD5 of the file as planted, so copies can be matched against it.
    state.FileAlerts.AddFileAlert(detected, "Sys32.evil", vq::FileMd5Hex(files, detected),
                                  vq::AlertKind::File, 0);
    state.FileAlerts.AddFileAlert(tree + "\\empty.exe", "Sys32.empty",
                                  vq::FileMd5Hex(files, tree + "\\empty.exe"), vq::AlertKind::File,
                                  1);
    // The count is kept in step with the two alerts just added.
    state.AlertCount = 2;
    state.ScanAborted = false;

    std::vector<std::string> drives;
    std::fprintf(out, "drives:");
    // If the drive list cannot be read, valueOr gives an empty list and no drive is walked.
    for (const std::string& root : files.logicalDrives().valueOr({})) {
        if (files.driveType(root) != vq::DriveType::Fixed) continue;
        drives.push_back(root);
        std::fprintf(out, " %s", root.c_str());
    }
    std::fprintf(out, "\n");

    FileView view(out);
    // The scan adds its findings to state.FileAlerts, and those marked IsCopy are printed next.
    vq::ScanDrivesForCopies(files, state, view, drives);
    for (const vq::TFileList& alert : state.FileAlerts)
        if (alert.IsCopy) std::fprintf(out, "copy: %s\n", alert.Path.c_str());
    std::fprintf(out, "checked: %ld\n", view.checked);
    (void)files.findFiles(tree + "\\*", [&](const vq::FoundFile& entry) {
        std::fprintf(out, "entry: %s 0x%lx\n", entry.name.c_str(),
                     static_cast<unsigned long>(entry.attributes));
        return true;
    });
    std::fprintf(out, "done\n");
    std::fclose(out);
    return 0;
}
