#pragma once
// The Quarantine Manager window; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TForm9 : public Form {
  public:
    TForm9() : Form("Form9", "Quarantine Manager", 710, 330) {}
};

} // namespace vq
