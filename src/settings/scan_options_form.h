#pragma once
// The scan-with-options folder list; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class Toptscan : public Form {
  public:
    Toptscan() : Form("optscan", "Scan with Options", 520, 380) {}
};

} // namespace vq
