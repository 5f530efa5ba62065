#pragma once
// A status bar with panels (widths in pixels, texts). Without panels it
// shows one simple text.

#include "ui/component.h"

#include <cstddef>
#include <string>
#include <vector>

namespace vq {

struct StatusPanel {
    int width = 50;
    std::string text;
};

class StatusBar : public Component {
  public:
    StatusBar() : Component(Kind::StatusBar) {}
    int addPanel(int width, std::string text = {});
    const std::vector<StatusPanel>& panels() const { return panels_; }
    // Out-of-range indexes are ignored / give "".
    const std::string& panelText(std::size_t index) const;
    void setPanelText(std::size_t index, std::string text);
    const std::string& simpleText() const { return simpleText_; }
    void setSimpleText(std::string text);

  private:
    std::vector<StatusPanel> panels_;
    std::string simpleText_;
};

} // namespace vq
