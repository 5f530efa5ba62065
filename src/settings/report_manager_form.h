#pragma once
// The report manager window; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TFormR : public Form {
  public:
    TFormR() : Form("FormR", "Report Manager", 640, 400) {}
};

} // namespace vq
