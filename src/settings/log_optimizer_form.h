#pragma once
// The window that saves the full report log; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TForm12 : public Form {
  public:
    TForm12() : Form("Form12", "Log Optimizer", 360, 140) {}
};

} // namespace vq
