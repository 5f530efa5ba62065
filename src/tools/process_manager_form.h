#pragma once
// The Runtime & Process Manager window; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TfrmMain : public Form {
  public:
    TfrmMain() : Form("frmMain", "Runtime & Process Manager", 600, 400) {}
};

} // namespace vq
