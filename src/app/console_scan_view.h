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
    int alertLineCount() override { return static_cast<int>(checked_.size()); }
    void clearAlertLines() override { checked_.clear(); }
    void addAlertLine(const std::string&) override { checked_.push_back(true); }
    void addUncheckedAlertLine(const std::string&) override { checked_.push_back(false); }
    void addDisabledLine(const std::string&) override { checked_.push_back(true); }
    void addHeaderLine(const std::string&) override { checked_.insert(checked_.begin(), true); }
    void deleteAlertLine(int index) override;
    void setAlertLineText(int, const std::string&) override {}
    bool alertLineChecked(int index) override {
        return index >= 0 && index < alertLineCount() && checked_[static_cast<std::size_t>(index)];
    }
    void tickAlertLine(int index) override {
        if (index >= 0 && index < alertLineCount())
            checked_[static_cast<std::size_t>(index)] = true;
    }
    // Ticks every line (--fix-suspicious: the unticked heuristic hits too).
    void tickAll() { checked_.assign(checked_.size(), true); }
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
    // Whether each line is ticked.
    std::vector<bool> checked_;
    bool progressShowing_ = false;
    std::vector<std::string> log_;
};

} // namespace vq
