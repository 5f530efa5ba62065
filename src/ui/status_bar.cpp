/*
 * Keeps a status bar's panels and simple text, sending a Panels notice for each real change;
 * out-of-range panel indexes are ignored.
 */
#include "ui/status_bar.h"

namespace vq {

int StatusBar::addPanel(int width, std::string text) {
    panels_.push_back({width, std::move(text)});
    notify(Change::Panels);
    return static_cast<int>(panels_.size() - 1);
}

const std::string& StatusBar::panelText(std::size_t index) const {
    static const std::string empty;
    return index < panels_.size() ? panels_[index].text : empty;
}

void StatusBar::setPanelText(std::size_t index, std::string text) {
    // Equal text returns before notify; the notice carries the panel's index.
    if (index >= panels_.size() || panels_[index].text == text) return;
    panels_[index].text = std::move(text);
    notify(Change::Panels, static_cast<int>(index));
}

void StatusBar::setSimpleText(std::string text) {
    if (text == simpleText_) return;
    simpleText_ = std::move(text);
    notify(Change::Panels);
}

} // namespace vq
