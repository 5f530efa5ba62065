/*
 * Provides a user interface without windows. Worker threads queue events under a mutex, and the
 * caller runs them by pumping. run() pumps until the queue is empty or terminate() was called.
 * Each message box gets its answer from the rule or a default, and is then logged as one line on
 * the error stream.
 */
#include "app/console_ui.h"

#include <ostream>
#include <utility>

namespace vq {

ConsoleUi::ConsoleUi(std::ostream& err, BoxRule rule) : err_(err), rule_(std::move(rule)) {}

void ConsoleUi::post(std::function<void()> event) {
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(event));
}

void ConsoleUi::processMessages() {
    // Only what was posted before this pump runs, so an event that posts
    // again cannot keep the caller here.
    std::deque<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        due.swap(posted_);
    }
    for (auto& event : due)
        event();
}

void ConsoleUi::run(Form&) {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // Returns as soon as nothing is queued; events a worker posts later wait for the next
            // pump.
            if (terminated_ || posted_.empty()) return;
        }
        processMessages();
    }
}

MsgResult ConsoleUi::messageBox(const MessageBoxOptions& options) {
    // The default answer, which a given rule replaces.
    MsgResult answer = options.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::No;
    if (rule_) answer = rule_(options);
    err_ << OneLine(options.caption) << ": " << OneLine(options.text);
    // Only questions show the answer that was chosen.
    if (options.buttons == MsgButtons::YesNo)
        err_ << (answer == MsgResult::Yes ? " [Yes]" : " [No]");
    err_ << '\n';
    return answer;
}

std::string OneLine(const std::string& text) {
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A CR directly before an LF is dropped, so "a\r\nb" becomes "a b" with one blank, not
        // two.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line += c == '\r' || c == '\n' ? ' ' : c;
    }
    return line;
}

} // namespace vq
