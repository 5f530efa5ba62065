#pragma once
// The scan runs as a terminal shows them: no list, no buttons; the log kept
// for printing at the end, the status as a progress line on the error stream
// when one is given, every question answered No.

#include "engine/scan_view.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace vq {

class Machine;
class MessageTable;

class ConsoleScanView final : public ScanView {
  public:
    // `progress`: where the status goes (a terminal), or nullptr for nowhere.
    ConsoleScanView(Machine& machine, const MessageTable& messages, std::ostream* progress);

    std::string text(std::size_t index) override;
    std::string timeText() override;
    int alertLineCount() override { return lineCount_; }
    void clearAlertLines() override { lineCount_ = 0; }
    void addAlertLine(const std::string&) override { ++lineCount_; }
    void addDisabledLine(const std::string&) override { ++lineCount_; }
    void addHeaderLine(const std::string&) override { ++lineCount_; }
    void deleteAlertLine(int index) override;
    void setAlertLineText(int, const std::string&) override {}
    bool alertLineChecked(int index) override { return index >= 0 && index < lineCount_; }
    void clearLog() override { log_.clear(); }
    void log(const std::string& line) override { log_.push_back(line); }
    void setStatus(const std::string& text) override;
    void setButtons(const ScanButtons&) override {}
    void processMessages() override {}
    void tell(const std::string& text, const std::string& caption) override;
    void tellError(const std::string& text, const std::string& caption) override;
    bool ask(const std::string&, const std::string&) override { return false; }

    // The log lines of the last run (the main window's Memo2).
    const std::vector<std::string>& logLines() const { return log_; }
    // Ends the progress line, if one is showing.
    void endProgress();

  private:
    Machine& machine_;
    const MessageTable& messages_;
    std::ostream* progress_;
    int lineCount_ = 0;
    bool progressShowing_ = false;
    std::vector<std::string> log_;
};

} // namespace vq
