#pragma once
// The program-upgrade download window; created at start-up, filled in later.

#include "ui/form.h"

namespace vq {

class TForm4 : public Form {
  public:
    TForm4() : Form("Form4", "Upgrading...", 360, 120) {}
};

} // namespace vq
