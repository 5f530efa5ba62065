/*
 * Implements the console scan view's members that need more than one line: message lookup, the
 * clock time, line deletion, and the progress line on the error stream. Each status rewrites one
 * padded line in place after a carriage return. A message from tell() first ends that line with a
 * newline, so it does not land on top of it. progressShowing_ records whether such a line is open.
 */
#include "app/console_scan_view.h"

#include "platform/machine.h"
#include "shared/message_table.h"

#include <ostream>

namespace vq {

namespace {

// A progress line fits a standard terminal, so "\r" overwrites all of it.
constexpr std::size_t ProgressWidth = 79;

} // namespace

ConsoleScanView::ConsoleScanView(Machine& machine, const MessageTable& messages,
                                 std::ostream* progress)
    : machine_(machine), messages_(messages), progress_(progress) {}

std::string ConsoleScanView::text(std::size_t index) {
    // An index past the table gives an empty string instead of failing.
    return index < messages_.size() ? messages_[index] : std::string();
}

std::string ConsoleScanView::timeText() {
    // A time the system cannot format gives an empty string.
    return machine_.systemInfo().formatTime(machine_.clock().now()).valueOr(std::string());
}

void ConsoleScanView::deleteAlertLine(int index) {
    // Out-of-range indexes are ignored, as in alertLineChecked and tickAlertLine.
    if (index >= 0 && index < alertLineCount()) checked_.erase(checked_.begin() + index);
}

void ConsoleScanView::setStatus(const std::string& text) {
    if (progress_ == nullptr) return;
    // Cut to 79 and padded with blanks, so a short status such as "Done" also wipes the rest of a
    // longer path line before it.
    std::string line = text.substr(0, ProgressWidth);
    line.resize(ProgressWidth, ' ');
    *progress_ << '\r' << line << std::flush;
    progressShowing_ = true;
}

void ConsoleScanView::tell(const std::string& text, const std::string& caption) {
    if (progress_ == nullptr) return;
    endProgress();
    *progress_ << caption << ": " << text << '\n' << std::flush;
}

void ConsoleScanView::tellError(const std::string& text, const std::string& caption) {
    tell(text, caption);
}

void ConsoleScanView::endProgress() {
    if (progress_ == nullptr || !progressShowing_) return;
    *progress_ << '\n' << std::flush;
    progressShowing_ = false;
}

} // namespace vq
